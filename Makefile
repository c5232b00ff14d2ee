# The two commands that set up a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
BIN := build/bin

.PHONY: deps configure build run test test-sanitize e2e bench clean

deps:
	@bash scripts/setup-deps.sh

configure: deps
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default -j $(JOBS)

run: build
	@bash scripts/run.sh

test: build
	@ctest --preset default -j $(JOBS)
	@bash scripts/smoke.sh
	@if [ "$$CI" = "true" ]; then $(MAKE) --no-print-directory test-sanitize; fi
	@bash scripts/e2e.sh
	@bash scripts/e2e-consent.sh

test-sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=0 ctest --preset sanitize -j $(JOBS)

bench: build
	@bash scripts/bench.sh

clean:
	@rm -rf build build-sanitize
