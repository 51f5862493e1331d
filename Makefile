# make run  — set up what is missing, build, and start the app (under Xvfb with a screenshot when there is
#             no display).
# make test — build everything and run every test: host (CTest), UI (type check, Vitest), stand-in
#             runtime, and the end-to-end tests in Chromium and in the real window.

BUILD ?= build/release
JOBS  ?= $(shell nproc)
CTEST_JOBS ?= 4
# The program's test hooks: off for build, run and packages; the host tests switch them on (only the
# program is linked again when this changes).
TEST_HOOKS ?= OFF
test test-host: TEST_HOOKS = ON

.PHONY: all deps build run test test-host test-ui test-standin test-e2e clean

all: build

build/.deps-stamp: scripts/install-deps ui/package-lock.json
	bash scripts/install-deps

deps: build/.deps-stamp

$(BUILD)/CMakeCache.txt: build/.deps-stamp CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTAVRELIN_TEST_HOOKS=$(TEST_HOOKS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	bash scripts/run-app $(BUILD)

test: build test-host test-ui test-standin test-e2e

test-host: build
	cd $(BUILD) && ctest --output-on-failure -j$(CTEST_JOBS)

test-ui: deps
	cd ui && npx tsc --noEmit -p tsconfig.json && npx tsc --noEmit -p tsconfig.e2e.json && npx vitest run

test-standin: deps
	@if [ -d runtime-standin/test ]; then node --test runtime-standin/test/; fi

# Builds the browser UI with its development pages, then runs ui/e2e/*.spec.ts in Debian's Chromium.
test-e2e: deps
	cd ui && npm run build:e2e && npx playwright test

clean:
	rm -rf $(BUILD)
