# Entry points: `make run` builds and starts Orvanta, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
FILE ?=

.PHONY: deps deps-bench configure build test run bench clean

deps:
	@bash tools/install-deps.sh

deps-bench:
	@bash tools/install-deps.sh --bench

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# FILE is one file name, spaces and quotes included.
run: build
	@$(BUILD)/src/app/orvanta $(if $(value FILE),'$(subst ','\'',$(value FILE))')

bench: deps-bench configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	@rm -rf $(BUILD)
