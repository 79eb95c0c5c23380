# The suite's everyday commands. See README.md.
BUILD      ?= build
PROGRAM    ?= korvath
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES   := cmake ninja-build g++ pkg-config libwxgtk3.2-dev libxerces-c-dev libomniorb4-dev \
              omniidl omniorb-nameserver tcl8.6-dev zlib1g-dev libsqlite3-dev libsodium-dev \
              default-jdk-headless libgtest-dev libgmock-dev xvfb xauth libbenchmark-dev

.PHONY: deps configure build test run bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(CURDIR)/tools/with-display ctest --output-on-failure -j $(JOBS)

run: build
	@tools/run-suite $(BUILD) $(PROGRAM)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD)
