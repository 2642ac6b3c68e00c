# The set-up commands: `make run` builds and starts Lareo; `make test`
# builds and runs every test; `make package` builds the Debian package.
# `make bench` runs the benchmarks and ends with a table of their verdicts.
# All of them install the Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test package deps configure build bench clean

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/app/lareo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

package: configure
	cmake --build $(BUILD) -j $(JOBS) --target lareo lareo_instalaveis
	cd $(BUILD) && cpack -G DEB --config CPackConfig.cmake

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	./bench/rodar.sh $(BUILD)

clean:
	rm -rf $(BUILD)
