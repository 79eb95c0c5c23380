#!/bin/sh
# Starts the connector agent for Probelet.
# Arguments, in order: server, connector, product folder, password (always empty: the password
# comes in the environment variable VOSTREL_PASSWORD), configuration file.
# The agent program sits beside this file.
here=$(CDPATH= cd -- "$(dirname -- "$0")" && pwd) || exit 3
exec "$here/probelet-agent" "$@"
