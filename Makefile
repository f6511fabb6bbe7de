# Entry points for people; CMake does the real work.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# PORTABLE=1 builds an engine for any processor of the architecture instead of
# one tuned to this machine. Passed on every call, so it never lingers in the
# CMake cache from an earlier one.
PORTABLE ?= 0
# ARCH=x86-64-v3 (any -march level) builds for that instruction set instead.
ARCH ?=
# PEXT=ON or OFF overrides the choice of slider lookups (AUTO: PEXT where
# this machine runs it fast, never in the portable, ARCH= or cross builds).
PEXT ?= AUTO
# PGO=1 makes "make build" a profile-guided build: an instrumented engine,
# its training run ("tessaran bench"), then the engine built from the profile.
PGO ?= 0
CONFIGURE_FLAGS = -DTESSARAN_PORTABLE=$(PORTABLE) -DTESSARAN_ARCH=$(ARCH) -DTESSARAN_PEXT=$(PEXT) $(CMAKE_FLAGS)
RELEASE_CONFIGURE = cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CONFIGURE_FLAGS)
PGO_DATA = $(CURDIR)/build/release/pgo-data
PREFIX ?= /usr/local
BENCH_DEPTH ?= 10

.PHONY: run build exe install deb windows arm64 wasm web serve dist test test-release test-asan test-tsan bench clean

# "make EXE=path" (as testing frameworks call it, e.g. "make -j EXE=tessaran-dev")
# builds the Release engine and copies it to that path instead of starting it.
ifdef EXE
.DEFAULT_GOAL := exe
endif

# Builds the Release engine and starts it, reading UCI commands on standard input.
run: build
	@exec ./build/release/tessaran

ifeq ($(PGO),1)
# The training run must count the benchmark's nodes as the profiled engine
# does: the profile changes the code's layout, never the search.
build:
	rm -rf $(PGO_DATA)
	$(RELEASE_CONFIGURE) -DTESSARAN_PGO=GENERATE -DTESSARAN_PGO_DIR=$(PGO_DATA) >/dev/null
	cmake --build build/release -j $(JOBS) --target tessaran
	./build/release/tessaran bench </dev/null | tail -n 1 > build/release/pgo-training.txt
	$(RELEASE_CONFIGURE) -DTESSARAN_PGO=USE -DTESSARAN_PGO_DIR=$(PGO_DATA) >/dev/null
	cmake --build build/release -j $(JOBS) --target tessaran
	./build/release/tessaran bench </dev/null | tail -n 1 > build/release/pgo-result.txt
	@if [ "$$(cut -d' ' -f1 build/release/pgo-training.txt)" != "$$(cut -d' ' -f1 build/release/pgo-result.txt)" ]; then \
		echo "The profile-guided engine counts other nodes than its training run:"; \
		cat build/release/pgo-training.txt build/release/pgo-result.txt; exit 1; fi
	@echo "profile-guided build: bench $$(cat build/release/pgo-result.txt)"
else
build:
	$(RELEASE_CONFIGURE) -DTESSARAN_PGO=OFF >/dev/null
	cmake --build build/release -j $(JOBS) --target tessaran
endif

exe: build
	cp build/release/tessaran "$(EXE)"

# The engine into PREFIX/bin, its manual page into PREFIX/share/man/man6.
install: build
	cmake --install build/release --prefix $(PREFIX)

# The Debian package of the portable engine, build/deb/tessaran_VERSION_ARCH.deb,
# by dpkg-buildpackage from debian/ (Debian packages dpkg-dev, debhelper).
deb:
	JOBS=$(JOBS) tools/make_deb.sh build/deb

# Engines for other systems, cross-compiled here: build/windows/tessaran.exe
# (Debian's g++-mingw-w64-x86-64-posix) and build/arm64/tessaran
# (g++-aarch64-linux-gnu), portable unless ARCH names a level, with the
# tablebase prober compiled from Debian's fathom source where it can be
# fetched (without it they build all the same, without tablebases).
CROSS_FLAGS = -DCMAKE_BUILD_TYPE=Release -DTESSARAN_TESTS=OFF -DTESSARAN_BENCHMARKS=OFF -DTESSARAN_ARCH=$(ARCH) \
	-DTESSARAN_FATHOM_SOURCE="$$(tools/fathom_source.sh build/fathom-source || true)" $(CMAKE_FLAGS)

windows:
	cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86-64.cmake $(CROSS_FLAGS) >/dev/null
	cmake --build build/windows -j $(JOBS) --target tessaran

arm64:
	cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm64.cmake -DTESSARAN_STATIC=ON $(CROSS_FLAGS) >/dev/null
	cmake --build build/arm64 -j $(JOBS) --target tessaran

# The WebAssembly engines, threaded and single-threaded, with Debian's
# emscripten (build/wasm/threads and build/wasm/single) and the npm package
# around them (build/wasm/package); "make web" adds the analysis page
# (build/web) and "make serve" serves it on this machine.
wasm:
	JOBS=$(JOBS) wasm/build.sh

web:
	JOBS=$(JOBS) wasm/build.sh --page

serve: web
	node web/serve.mjs --root build/web

# The engines a user downloads, one per system and instruction set, each
# built from a profile of its own bench where it can run here (directly,
# under wine or qemu) and with its bench signature checked, and the README
# and manual page, in dist/.
dist:
	JOBS=$(JOBS) tools/make_dist.sh dist

# The quick speed check: the benchmark positions searched to a fixed depth on
# one thread, with nodes per second and the search's node-count signature.
bench: build
	cmake --build build/release -j $(JOBS) --target speed
	./build/release/speed $(BENCH_DEPTH)

# The whole suite: Release, then the unit tests again under the sanitizers.
# After each run, why the skipped tests were skipped (ctest says it only with -V).
test: test-release test-asan test-tsan

test-release:
	$(RELEASE_CONFIGURE) -DTESSARAN_WERROR=ON -DTESSARAN_PGO=OFF >/dev/null
	cmake --build build/release -j $(JOBS)
	ctest --test-dir build/release -j $(JOBS) --output-on-failure; status=$$?; tools/skip_reasons.sh build/release; exit $$status

test-asan:
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Asan -DTESSARAN_BENCHMARKS=OFF $(CONFIGURE_FLAGS) >/dev/null
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan -j $(JOBS) --output-on-failure; status=$$?; tools/skip_reasons.sh build/asan; exit $$status

# The multi-threaded tests (suites named Thread...) under the thread sanitizer.
test-tsan:
	cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Tsan -DTESSARAN_BENCHMARKS=OFF $(CONFIGURE_FLAGS) >/dev/null
	cmake --build build/tsan -j $(JOBS) --target tessaran search_tests
	ctest --test-dir build/tsan -j $(JOBS) --output-on-failure -R '^Thread'; status=$$?; tools/skip_reasons.sh build/tsan; exit $$status

clean:
	rm -rf build
