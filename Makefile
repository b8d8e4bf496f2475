BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test test-faults test-asan fuzz bench package format clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/pagrimo

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Writers killed with SIGKILL a hundred times; the database and the files must stay whole.
test-faults: build
	tests/faults/kill-harness.sh $(BUILD)

# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers.
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 60
SANITIZE_CONFIGURE = cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	-DCMAKE_CXX_COMPILER=clang++ -DPAGRIMO_SANITIZE=ON -DPAGRIMO_FUZZ=ON

# Every reader of outside data under libFuzzer, FUZZ_SECONDS each; not run by CI.
fuzz:
	@scripts/install-deps.sh sanitizers
	$(SANITIZE_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target fuzzers
	tests/fuzz/run-fuzz.sh $(ASAN_BUILD) $(FUZZ_SECONDS)

# The whole test suite built and run under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan:
	@scripts/install-deps.sh sanitizers
	$(SANITIZE_CONFIGURE)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $$(find $(BUILD)/bench -maxdepth 1 -type f -executable | sort); do QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# The desktop package, $(BUILD)/pagrimo_<version>_amd64.deb (see "Bir ofise kurulum" in README.md).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target pagrimo pagrimo-setup pagrimo-report pagrimo_package_files
	cd $(BUILD) && cpack

format:
	find src tests bench packaging -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
