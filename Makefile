# The two everyday commands: `make run` and `make test`; `make deb` makes the Debian package.
BUILD ?= build
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
# More CMake options for the first configuration, such as -DTIBO_WERROR=ON in CI.
CMAKE_FLAGS ?=

# CMake's own makes stay quiet about the folders they enter; a failing build in a pipe through
# tools/brief still fails.
MAKEFLAGS += --no-print-directory
SHELL := bash
.SHELLFLAGS := -o pipefail -c

.PHONY: all deps configure build run test deb bench fuzz install clean win win-build

all: build

deps:
	@tools/deps

# Configured once (CMake configures itself again when a CMakeLists.txt changes), and again
# when this file changes. No line for each finished target: the build says only what it does.
$(BUILD)/Makefile: Makefile
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_TARGET_MESSAGES=OFF \
	  $(CMAKE_FLAGS) >/dev/null
	@touch $@

configure: deps
	@$(MAKE) -s $(BUILD)/Makefile

build: configure
	@cmake --build $(BUILD) -j $(JOBS) | tools/brief

# Only what tools/run-demo starts (on a display tibo, else the simulated run), so that the cat
# comes at once when it is built already.
RUN_TARGETS = $(if $(DISPLAY),tibo,tibo tibo-sim tibo-replay)
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS) | tools/brief
	@tools/run-demo $(BUILD)

# Both builds first: the native suite checks that one of the two compiles every source. Then
# the native suite, and the build for Windows' suite under Wine.
test: build win-build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) | $(CURDIR)/tools/brief
	@cd $(WIN_BUILD) && ctest --output-on-failure -j $(JOBS) | $(CURDIR)/tools/brief

# Tibo for Windows, cross-built by mingw-w64 in $(WIN_BUILD): tibo.exe (static: no DLL beyond
# Windows' own) and tibo-<version>-win64.zip; its tests run under Wine (`make test`).
WIN_BUILD ?= build-win
$(WIN_BUILD)/Makefile: Makefile
	@cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_TARGET_MESSAGES=OFF $(CMAKE_FLAGS) >/dev/null
	@touch $@

win-build: deps
	@$(MAKE) -s $(WIN_BUILD)/Makefile
	@cmake --build $(WIN_BUILD) -j $(JOBS) | tools/brief

win: win-build
	@cmake --build $(WIN_BUILD) --target tibo_zip | tools/brief
	@echo "The program: $(WIN_BUILD)/tibo.exe, $$(ls $(WIN_BUILD)/tibo-*-win64.zip)"

# The Debian package from the build: $(BUILD)/package/tibo_<version>-1_<arch>.deb.
deb: build
	@cpack -G DEB --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/cpack >$(BUILD)/cpack.log 2>&1 \
	  || { cat $(BUILD)/cpack.log; exit 1; }
	@sed -n 's/^CPack: - package: \(.*\) generated\.$$/The package: \1/p' $(BUILD)/cpack.log

bench: build
	@$(BUILD)/engine/tibo-bench

# The whole suite built by clang with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, in a folder of its own. Every process writes its reports into
# $(ASAN_BUILD)/sanitizer-reports, so that a report from a program whose exit status a test
# does not look at (a tibo ended at a test's end) fails the check too. With ASAN_CC=gcc
# ASAN_CXX=g++ ASAN_BUILD=build-asan-gcc the same check runs on GCC's sanitizers.
ASAN_BUILD ?= build-asan
ASAN_CC ?= clang
ASAN_CXX ?= clang++
ASAN_REPORTS = $(abspath $(ASAN_BUILD))/sanitizer-reports
ASAN_CHECKS = detect_leaks=1:check_initialization_order=1:strict_init_order=1
# clang, its sanitizer runtimes and the symbolizer that puts file and line in their reports.
SANITIZER_PACKAGES = clang libclang-rt-14-dev llvm
.PHONY: check-asan
check-asan:
	@tools/deps $(SANITIZER_PACKAGES)
	@CC=$(ASAN_CC) CXX=$(ASAN_CXX) cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTIBO_SANITIZE=ON -DCMAKE_TARGET_MESSAGES=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) | tools/brief
	@rm -rf $(ASAN_REPORTS) && mkdir -p $(ASAN_REPORTS)
	@cd $(ASAN_BUILD) && \
	  ASAN_OPTIONS=$(ASAN_CHECKS):log_path=$(ASAN_REPORTS)/asan \
	  UBSAN_OPTIONS=print_stacktrace=1:log_path=$(ASAN_REPORTS)/ubsan \
	  ctest --output-on-failure -j $(JOBS) | $(CURDIR)/tools/brief; status=$$?; \
	  if [ -n "$$(ls -A $(ASAN_REPORTS))" ]; then \
	    cat $(ASAN_REPORTS)/*; \
	    echo "check-asan: the sanitizers reported the faults above" >&2; exit 1; \
	  fi; exit $$status

# Fuzzing: a separate clang build with the fuzz targets, each run for FUZZ_TIME seconds from its
# checked-in seeds; new inputs it finds collect in $(FUZZ_BUILD)/corpus/<target>, and an input
# that fails lands in $(FUZZ_BUILD) and stops the run.
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 60
# The profile file target writes its scratch folders here: in memory where there is room for it.
FUZZ_SCRATCH ?= $(if $(wildcard /dev/shm/.),/dev/shm,/tmp)
FUZZ_TARGETS = profile-fuzz:platform/fuzz/corpus/profile \
               profile-file-fuzz:platform/fuzz/corpus/profile-file \
               replay-script-fuzz:app/replay/fuzz/corpus
fuzz:
	@tools/deps $(SANITIZER_PACKAGES)
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTIBO_FUZZ=ON -DTIBO_X11=OFF -DCMAKE_TARGET_MESSAGES=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) \
	  --target $(foreach t,$(FUZZ_TARGETS),$(firstword $(subst :, ,$(t)))) | tools/brief
	@for entry in $(FUZZ_TARGETS); do \
	  name=$${entry%%:*}; seeds=$${entry#*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  echo "$$name: $(FUZZ_TIME) s"; \
	  TMPDIR=$(FUZZ_SCRATCH) $(FUZZ_BUILD)/fuzz/$$name -max_total_time=$(FUZZ_TIME) \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$name- \
	    $(FUZZ_BUILD)/corpus/$$name $$seeds || exit 1; \
	done

install: build
	@cmake --install $(BUILD)

clean:
	@rm -rf $(BUILD) $(WIN_BUILD)
