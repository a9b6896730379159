# Entry points: `make run` builds and starts Orvanta, `make test` builds and runs every test (then
# every layer but the application again under AddressSanitizer and UndefinedBehaviorSanitizer, with
# freed handles poisoned).
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
# The main build uses the system compiler (GCC); the sanitizer build uses clang, so that both
# compilers build the tree.
SANITIZE_CC ?= clang
SANITIZE_CXX ?= clang++
JOBS ?= $(shell nproc)
FILE ?=

.PHONY: deps deps-bench configure build build-app test test-sanitize run bench clean

deps:
	@bash tools/install-deps.sh

deps-bench:
	@bash tools/install-deps.sh --bench

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Only the application and the libraries it links: the tests and benchmarks wait for `make test`.
build-app: configure
	@cmake --build $(BUILD) -j $(JOBS) --target orvanta

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE= -DORVANTA_SANITIZE=ON -DORVANTA_POISON_HANDLES=ON \
	  -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) > /dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/sanitizer-leaks.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# FILE is one file name, spaces and quotes included.
run: build-app
	@$(BUILD)/src/app/orvanta $(if $(value FILE),'$(subst ','\'',$(value FILE))')

bench: deps-bench configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	@rm -rf $(BUILD) $(SANITIZE_BUILD)
