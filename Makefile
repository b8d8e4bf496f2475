BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all deps configure build run test test-faults bench package format clean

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
