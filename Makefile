# WexaChat desktop: build, run and test.
#   make run   installs what is missing, builds, starts the local reference server and opens the window
#   make test  installs what is missing, builds, and runs every test suite
BUILD_DIR ?= build
JOBS ?= 2

.PHONY: setup ui shell build run test test-cpp test-unit test-e2e bench clean

setup:
	scripts/setup.sh

ui:
	npx vite build --logLevel warn

shell: ui
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEXACHAT_UI_DIST=$(CURDIR)/$(BUILD_DIR)/ui-dist >/dev/null
	cmake --build $(BUILD_DIR) -j$(JOBS)

build: setup
	$(MAKE) shell

run: build
	scripts/run.sh

test: build
	scripts/test.sh

test-cpp:
	ctest --test-dir $(BUILD_DIR) --output-on-failure

test-unit:
	npx vitest run --project unit

test-e2e:
	npx vitest run --project e2e

bench: build
	scripts/bench.sh

clean:
	rm -rf $(BUILD_DIR)
