# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all bootstrap build run test bench clean

all: build

bootstrap:
	@tools/bootstrap.sh

$(BUILD_DIR)/CMakeCache.txt: | bootstrap
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

build: bootstrap $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@tools/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Prints the figures and keeps them in $(BUILD_DIR)/bench.txt.
bench: build
	{ $(BUILD_DIR)/bench/loadbench && $(BUILD_DIR)/bench/viewbench; } 2>/dev/null | tee $(BUILD_DIR)/bench.txt

clean:
	rm -rf $(BUILD_DIR)
