# The newcomer's entry points: make run, make test, make build (and make bench for the benchmarks).
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
PREFIX ?= /usr/local
SOAK_MINUTES ?= 10

# The plain build's folder is configured the same way by every target that uses it. CMake's own line per step is
# all a build prints: no "Built target" after each target, no "Entering directory" from the nested makes.
CONFIGURE := cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TARGET_MESSAGES=OFF
QUIET_MAKE := -- --no-print-directory

PACKAGES := $(BUILD)/packages

.PHONY: deps build build-asan build-fuzz run test bench install uninstall soak clean deb package-test

deps:
	@tools/install-deps.sh

build: deps
	@$(CONFIGURE) -DGLIM_TESTS=ON > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) $(QUIET_MAKE)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGLIM_SANITIZE=ON -DGLIM_BENCH=OFF > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

build-fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIM_FUZZ=ON -DGLIM_BENCH=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz-all

# Only what playing needs: the game, its data folder and the score service; the tests wait for make test.
run: deps
	@$(CONFIGURE) > /dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target glimmerdeck glimmerdeck-scores data $(QUIET_MAKE)
	@tools/run-game.sh $(BUILD)

# The package checks, the bounded fuzzing and the sanitizer pass run first so that the summary of the plain build is
# the last thing printed; all must pass.
test: build build-asan build-fuzz deb
	@status=0; \
	tools/with-xvfb.sh tools/package-test.sh $(PACKAGES) || status=1; \
	tools/with-xvfb.sh tools/run-tests.sh $(FUZZ_BUILD) $(ASAN_BUILD) $(BUILD) || status=1; \
	exit $$status

# The Debian packages (game, data, score service), built without tests from a copy of the tree.
deb: deps
	@JOBS=$(JOBS) tools/make-deb.sh $(PACKAGES)

# The packages checked as a user gets them: lintian, metadata validators, file list, the unpacked game and service.
package-test: deb
	@tools/with-xvfb.sh tools/package-test.sh $(PACKAGES)

bench: build
	@tools/with-xvfb.sh cmake --build $(BUILD) --target run-bench

# The game with its data folder in PREFIX/lib/glimmerdeck, links in PREFIX/bin, a desktop entry and its icon;
# DESTDIR stages the whole tree elsewhere, as packagers expect.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" tools/uninstall.sh "$(PREFIX)"

# Not part of make test: the sanitizer build of the game under random keys and clicks for SOAK_MINUTES minutes.
soak: build-asan
	@SOAK_MINUTES=$(SOAK_MINUTES) tools/with-xvfb.sh tools/soak.sh $(ASAN_BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
