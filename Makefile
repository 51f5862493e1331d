# make run  — set up what is missing, build the program, and start the app (under Xvfb with a screenshot
#             when there is no display).
# make test — build everything and run every test: the host's include layers, host (CTest), UI (type
#             check, lint, Vitest), stand-in runtime, and the end-to-end tests in Chromium and in the real
#             window.
# make package — the .deb; make dist KEY=… — the signed update package; make install-user / uninstall-user
#             — a self-updating install under ~/.local.
# make test-sanitize, make test-fuzz — the sanitizer build of the host tests, and the fuzz targets.
# make bench — build, then run every benchmark in bench/suites/ and print one table of ratios.

BUILD ?= build/release
JOBS  ?= $(shell nproc)
CTEST_JOBS ?= 4
# The program's test hooks: off for build, run and packages; the host tests switch them on (only the
# program is linked again when this changes).
TEST_HOOKS ?= OFF
test test-host: TEST_HOOKS = ON

.PHONY: all deps build run test test-layers test-host test-ui test-standin test-e2e test-sanitize test-fuzz bench package dist \
        install-user uninstall-user clean

all: build

build/.deps-stamp: scripts/install-deps ui/package-lock.json
	bash scripts/install-deps

deps: build/.deps-stamp

$(BUILD)/CMakeCache.txt: build/.deps-stamp CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTAVRELIN_TEST_HOOKS=$(TEST_HOOKS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# Only the program and what it needs at run time (its resources); the test and bench suites are left out.
run: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DTAVRELIN_TEST_HOOKS=$(TEST_HOOKS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target tavrelin
	bash scripts/run-app $(BUILD)

test: build test-layers test-host test-ui test-standin test-e2e

# No include of the host goes back up among its folders (the order is in the script).
test-layers:
	python3 scripts/check-host-layers

test-host: build
	cd $(BUILD) && ctest --output-on-failure -j$(CTEST_JOBS)

test-ui: deps
	cd ui && npx tsc --noEmit -p tsconfig.json && npx tsc --noEmit -p tsconfig.e2e.json && npm run lint && npx vitest run

test-standin: deps
	@if [ -d runtime-standin/test ]; then node --test runtime-standin/test/; fi

# Builds the browser UI with its development pages, then runs ui/e2e/*.spec.ts in Debian's Chromium.
test-e2e: deps
	cd ui && npm run build:e2e && npx playwright test

# Every suite in bench/suites/, one table of ratios to their anchors; never fails.
bench: build
	bash scripts/run-bench $(BUILD)

# The .deb, into $(BUILD)/packages.
package: build
	cmake --build $(BUILD) --target package

# The signed update package and its latest.json, into $(BUILD)/dist: make dist KEY=path/to/minisign.key
# (URL=… sets where latest.json says the package is).
dist: build
	bash scripts/make-dist --build $(BUILD) --key "$(KEY)" $(if $(URL),--url "$(URL)")

install-user: build
	bash scripts/install-user $(BUILD)

uninstall-user:
	bash scripts/install-user --uninstall

# The host tests that need no window, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: build
	bash scripts/run-sanitized-tests

# Each fuzz target for FUZZ_SECONDS (default 30) from its seed corpus in fuzz/corpus.
test-fuzz: build
	bash scripts/run-fuzz

clean:
	rm -rf $(BUILD)
