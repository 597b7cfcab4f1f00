# The newcomer's entry points: make run, make test, make build (and make bench for the benchmarks).
JOBS ?= $(shell nproc)
BUILD := build
ASAN_BUILD := build-asan

.PHONY: deps build build-asan run test bench clean

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGLIM_SANITIZE=ON > /dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@tools/run-game.sh $(BUILD)

# The sanitizer pass runs first so that the summary of the plain build is the last thing printed; both must pass.
test: build build-asan
	@tools/with-xvfb.sh tools/run-tests.sh $(ASAN_BUILD) $(BUILD)

bench: build
	@tools/with-xvfb.sh cmake --build $(BUILD) --target run-bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
