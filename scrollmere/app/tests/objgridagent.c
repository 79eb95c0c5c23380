/* A test agent that only keeps the host interface, so that a test can call the program's
 * registered functions exactly as an agent does (through the host's Call). */
#include "assist.h"

#include <stddef.h>

static const QAP_Host* g_host;

const QAP_Host* ObjGridAgentHost(void) { return g_host; }

int QAP_AgentStart(const QAP_Host* host) {
    if (!host || host->version != QAP_VERSION)
        return 0;
    g_host = host;
    return 1;
}

void QAP_AgentStop(void) { g_host = NULL; }
