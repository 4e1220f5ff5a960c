# The two everyday commands: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench fuzz install clean

all: build

deps:
	@tools/deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-demo $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/engine/tibo-bench

# Fuzzing: a separate clang build with the fuzz targets, each run for a bounded time from the
# checked-in seeds; new inputs it finds collect in $(FUZZ_BUILD)/corpus.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang: apt-get install clang libclang-rt-14-dev" >&2; exit 1; }
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIBO_FUZZ=ON -DTIBO_X11=OFF -DTIBO_ONLY=platform >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target profile-fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus/profile
	@$(FUZZ_BUILD)/fuzz/profile-fuzz -max_total_time=$(FUZZ_TIME) -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/profile platform/fuzz/corpus/profile

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD)
