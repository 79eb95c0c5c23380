# The suite's everyday commands. See README.md.
BUILD      ?= build
SANITIZE_BUILD ?= build-sanitize
PROGRAM    ?= korvath
JOBS       ?= $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PACKAGES   := cmake ninja-build g++ pkg-config libwxgtk3.2-dev libxerces-c-dev libomniorb4-dev \
              omniidl omniorb-nameserver tcl8.6-dev zlib1g-dev libsqlite3-dev libsodium-dev \
              default-jdk-headless libgtest-dev libgmock-dev xvfb xauth libbenchmark-dev \
              libgtk-3-dev libxtst-dev libxi-dev

# Every test, in the build folder the recipe has entered; each window test process starts a
# virtual display of its own.
RUN_TESTS  := ctest --output-on-failure -j $(JOBS)

.PHONY: deps configure build test test-sanitize run bench clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

# Each target's sources are compiled a batch at a time (one translation unit per 16 sources),
# which parses the toolkit's headers once per batch: a whole build takes about half the time.
# A plain `cmake -S . -B dir` builds each source alone, quicker for edit-and-build cycles.
UNITY      := -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(UNITY)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(RUN_TESTS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder;
# a report of either fails the test that made it.
$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DVOSTREL_SANITIZE=ON $(UNITY)

test-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(RUN_TESTS)

run: build
	@tools/run-suite $(BUILD) $(PROGRAM)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
