# Thin wrapper: the two set-up commands of the README, and the benchmarks.
.PHONY: play build test test-release bench report graphs atlases icons sounds deps fuzz format web web-serve web-test

deps:
	./scripts/install-deps

play: deps
	cmake --preset release -DSTREETCREW_BUILD_TESTS=OFF
	cmake --build --preset release --target streetcrew
	./build/release/streetcrew $(ARGS)

# Builds the release game and the content tools without running anything.
build: deps
	cmake --preset release
	cmake --build --preset release --target streetcrew tools

test: deps
	cmake --preset debug -DSTREETCREW_BUILD_TESTS=ON
	cmake --build --preset debug
	ctest --preset debug

# The whole suite on the optimised build: faults that only the optimiser brings out (register
# allocation, reordering, reused addresses) show here and not under the sanitizers.
test-release: deps
	cmake --preset release -DSTREETCREW_BUILD_TESTS=ON
	cmake --build --preset release
	ctest --test-dir build/release --output-on-failure -j8

bench: deps
	cmake --preset release -DSTREETCREW_BUILD_TESTS=ON
	cmake --build --preset release
	for b in build/release/bench_*; do $$b; done

# The built-in player clears levels 1 to 20 from a fresh data folder and writes the balancing
# report to build/report.html: per level across the run, the level time, the earnings from play
# and from the bar, the coins against the next wanted price, the crowd and the rivals' strength;
# then a table and a plot per level. To see it as a person does:
# ./scripts/install-deps report, then chromium --headless --screenshot=report.png build/report.html
report: deps
	cmake --preset release -DSTREETCREW_BUILD_TESTS=OFF
	cmake --build --preset release --target streetcrew
	rm -rf build/report-data
	./build/release/streetcrew --headless --autoplay --levels 20 --seed 1 --data-dir build/report-data --report build/report.html

# Re-bakes the path-finding graphs of the levels listed in assets/Resources/Config/NavBake.json.
graphs: deps
	cmake --preset release
	cmake --build --preset release --target bake_graph
	./build/release/bake_graph --all

# Packs the loose PNGs under assets/AtlasSources/<Atlas>/ into assets/Resources/Atlas/<Atlas>.png/.json.
atlases: deps
	cmake --preset release
	cmake --build --preset release --target pack_atlas
	./build/release/pack_atlas --all

# Redraws the UI icons (needs python3-pil), then packs them.
icons:
	./scripts/install-deps icons
	python3 tools/draw_icons.py
	$(MAKE) atlases

# Synthesises the music loop and the sound clips (with sox) into assets/Resources/Audio/.
sounds: deps
	./tools/make_sounds.sh

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (at most FUZZ_JOBS at once).
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= 4
fuzz:
	./scripts/install-deps fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) ./scripts/fuzz

# Formats every C++ file of the repository by .clang-format.
format:
	./scripts/install-deps format
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The game in a browser page (build/web): emscripten and the wasm libraries first (the libraries
# are built once, into build/web-deps). `make web-serve` serves it on WEB_HOST:WEB_PORT;
# WEB_HOST=0.0.0.0 opens it to the phones of the same network.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web:
	./scripts/install-deps web
	cmake --preset web
	cmake --build --preset web

web-serve: web
	node web/serve.mjs build/web --host $(WEB_HOST) --port $(WEB_PORT)

# Headless Chromium plays the page: the built-in player clears level 1, a reload keeps the
# progress, touches move the boss, no console errors. Also reports download size and start-up.
web-test: web
	node --experimental-websocket web/test/browser-test.mjs build/web
