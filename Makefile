# The two commands: `make run` starts jcalc in this terminal, `make test` runs every test.
# Both first make sure the Debian packages the build needs are installed.
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD := build/$(PRESET)
# The one place that names where the build puts the program (src/CMakeLists.txt
# builds it in the build tree's src/). Everything that starts jcalc from here uses it.
BINARY := $(BUILD)/src/jcalc

.PHONY: run test build deps asan-test fuzz bench clean package

# The build's messages go to standard error, so that standard output is jcalc's
# own (`make run ARGS='-e 2+3'` prints the result line and nothing else).
run: build
	@$(BINARY) $(ARGS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS) >&2

deps:
	@scripts/deps >&2

asan-test:
	$(MAKE) test PRESET=asan

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The Debian package of a Release build (no tests, no benchmarks), in build/release.
package: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build/release -j $(JOBS) --target package

clean:
	rm -rf build
