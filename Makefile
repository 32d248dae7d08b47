# Quick start: `make demo` runs the demonstration on the sample weeks,
# `make test` builds and runs every test.
BUILD    ?= build
TYPE     ?= RelWithDebInfo
WERROR   ?= OFF
SANITIZE ?= OFF
BENCH_ARGS ?=
WEB_BENCH_ARGS ?=
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DDP_WERROR=$(WERROR) -DDP_SANITIZE=$(SANITIZE)

.PHONY: all configure build demo test bench fuzz web dist media clean

all: build

# What a configure depends on besides the sources: the flags, and which
# optional test tools are installed (a tool that appears brings its tests).
# CMake runs again whenever this differs from what the build was made with.
CONFIG_STAMP = $(CMAKE_FLAGS) tools: \
  $(shell pkg-config --exists gtest 2>/dev/null && echo gtest) \
  $(shell pkg-config --exists vterm 2>/dev/null && echo vterm) \
  $(shell command -v tmux 2>/dev/null) $(shell command -v python3 2>/dev/null) \
  $(shell command -v emcmake 2>/dev/null) $(shell command -v chromium 2>/dev/null) $(shell command -v node 2>/dev/null) \
  $(shell command -v firefox-esr 2>/dev/null) \
  $(shell command -v dpkg-shlibdeps 2>/dev/null) $(shell command -v objdump 2>/dev/null) \
  $(shell command -v lintian 2>/dev/null) $(shell command -v ffmpeg 2>/dev/null) $(shell command -v ffprobe 2>/dev/null) \
  $(wildcard /usr/lib/python3/dist-packages/PIL/__init__.py) \
  $(wildcard build-web/node/node_modules/puppeteer-core/package.json) \
  $(wildcard build-web/node/node_modules/axe-core/axe.min.js) \
  $(wildcard /usr/share/unifont/unifont.hex /usr/share/unifont/unifont.hex.gz)

configure:
	@if [ -f $(BUILD)/build.ninja ] && [ "$$(cat $(BUILD)/configured-with 2>/dev/null)" = "$(strip $(CONFIG_STAMP))" ]; then :; \
	else cmake -S . -B $(BUILD) $(CMAKE_FLAGS) && echo "$(strip $(CONFIG_STAMP))" > $(BUILD)/configured-with; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The README's pictures, made by the program itself: the GIF of the
# opening (the notice screen for 3 s, then the introduction, endlessly
# looped) and the two screenshots.
media: configure
	cmake --build $(BUILD) -j $(JOBS) --target dutyplanner-demo
	mkdir -p docs/media
	./$(BUILD)/dutyplanner-demo -C data --export docs/media/opening.gif --overwrite \
	  --keys 55:SPACE --until loading --passes 0
	tools/make_screenshots.sh

# The program alone, not the tests.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target dutyplanner-demo
	./$(BUILD)/dutyplanner-demo -C data

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDP_BENCH=ON -DDP_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@# The comparison for the GIF export: svg-term-cli (npm, pinned), into build-bench only.
	@if command -v npm >/dev/null && [ ! -x build-bench/node/node_modules/.bin/svg-term ]; then \
	  npm install --prefix build-bench/node --no-audit --no-fund --loglevel=error svg-term-cli@2.1.1 \
	    || echo "svg-term-cli not installed: its comparison is skipped"; \
	fi
	./build-bench/bench/dutyplanner-bench $(BENCH_ARGS)
	@if command -v emcmake >/dev/null && command -v chromium >/dev/null && command -v node >/dev/null \
	    && [ -d build-web/node/node_modules/puppeteer-core ]; then \
	  $(MAKE) --no-print-directory web && \
	  node bench/web/page_bench.mjs --page build-web/dutyplanner-demo.html --chromium "$$(command -v chromium)" \
	    --puppeteer build-web/node $(WEB_BENCH_ARGS); \
	else \
	  echo "skipped: the web page benchmark needs emscripten, chromium, nodejs (Debian packages) and puppeteer-core in build-web/node (npm; .ci/run installs it)"; \
	fi

# The page: build-web/dutyplanner-demo.html, one file to open in a browser
# (Debian's emscripten; its optimizer wants Debian's node modules).
web:
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel
	NODE_PATH=/usr/share/nodejs cmake --build build-web -j $(JOBS)

fuzz:
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDP_FUZZ=ON -DDP_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

# dist/dutyplanner-demo-VERSION-linux-ARCH, linked statically, and
# dist/dutyplanner-demo_VERSION_ARCH.deb, both installing under /usr and
# both checked (tests/dist/check_*.sh).
DIST_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DDP_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DDP_WERROR=$(WERROR)
HARDENING  = -DCMAKE_CXX_FLAGS="-fstack-protector-strong -D_FORTIFY_SOURCE=2" \
             -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
VERSION   := $(shell grep '^project' CMakeLists.txt | grep -o 'VERSION [0-9.]*' | cut -d' ' -f2)
dist:
	cmake -S . -B build-dist-static $(DIST_FLAGS) -DDP_STATIC=ON -DDP_DIST_DIR=$(CURDIR)/dist
	cmake --build build-dist-static -j $(JOBS) --target dist_static
	cmake -S . -B build-dist-deb $(DIST_FLAGS) $(HARDENING)
	cmake --build build-dist-deb -j $(JOBS)
	rm -rf build-dist-deb/packages
	cd build-dist-deb && cpack -B packages
	cp build-dist-deb/packages/dutyplanner-demo_$(VERSION)_*.deb dist/
	sh tests/dist/check_static.sh dist/dutyplanner-demo-$(VERSION)-linux-$(shell uname -m) $(CURDIR)
	if command -v lintian >/dev/null; then lint=; else lint=--no-lintian; echo "lintian not found (Debian package lintian): not run"; fi; \
	  sh tests/dist/check_deb.sh dist/dutyplanner-demo_$(VERSION)_*.deb $(VERSION) $(CURDIR) $$lint

clean:
	rm -rf build build-* dist
