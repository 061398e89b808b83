# Thin wrapper: the two set-up commands of the README, and the benchmarks.
.PHONY: play test bench graphs deps fuzz

deps:
	./scripts/install-deps

play: deps
	cmake --preset release
	cmake --build --preset release --target streetcrew
	./build/release/streetcrew $(ARGS)

test: deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

bench: deps
	cmake --preset release
	cmake --build --preset release
	for b in build/release/bench_*; do $$b; done

# Re-bakes the path-finding graphs of the levels listed in assets/Resources/Config/NavBake.json.
graphs: deps
	cmake --preset release
	cmake --build --preset release --target bake_graph
	./build/release/bake_graph --all

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (at most FUZZ_JOBS at once).
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 4
fuzz:
	./scripts/install-deps fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz
