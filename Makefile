# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# More options for CTest, e.g. CTEST_FLAGS="--repeat until-fail:3".
CTEST_FLAGS ?=

FUZZ_SECONDS ?= 60
SANITIZE_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz

.PHONY: all bootstrap build run test test-busy bench soak screenshots translations package sanitize sanitize-thread fuzz format \
  format-check clean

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
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# The suite three times in a row while every core is kept busy: no test may need an idle machine.
test-busy: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CURDIR)/tools/busy.sh \
	  ctest --output-on-failure -j $(JOBS) --repeat until-fail:3 $(CTEST_FLAGS)

# Prints the figures and keeps them in $(BUILD_DIR)/bench.txt.
bench: build
	{ nproc | sed 's/^/cores: /' && $(BUILD_DIR)/bench/startbench && \
	  $(BUILD_DIR)/bench/loadbench && $(BUILD_DIR)/bench/viewbench && \
	  $(BUILD_DIR)/bench/stepbench && $(BUILD_DIR)/bench/historybench && \
	  $(BUILD_DIR)/bench/fitbench && \
	  $(BUILD_DIR)/bench/statsbench && \
	  $(BUILD_DIR)/bench/speechbench && \
	  $(BUILD_DIR)/bench/newsbench; } 2>/dev/null | \
	  tee $(BUILD_DIR)/bench.txt

# A picture of every screen, made on a virtual display.
screenshots: build
	tools/screenshots.sh $(BUILD_DIR)

# Reads the sources again and brings translations/*.ts up to date, keeping every translation.
translations: bootstrap $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target update_translations

# The Debian package, $(BUILD_DIR)/memorant_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack

# The long soak: a million answers, memory printed as it goes.
soak: build
	$(BUILD_DIR)/bench/soakbench 2>/dev/null | tee $(BUILD_DIR)/soak.txt

# The whole suite again with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer.
sanitize: bootstrap
	cmake -S . -B $(SANITIZE_DIR) -DMEMORANT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The answer history's and the loader's tests with ThreadSanitizer: the threads they run beside the
# window. Qt itself is not built for it; tools/tsan.supp names what it hides. The loader's tests
# start a child program (fork, then exec), which die_after_fork=0 lets ThreadSanitizer follow.
TSAN_TESTS = tst_answerhistory tst_historyreopen tst_historyfit tst_dictionaryloader tst_deckloading
sanitize-thread: bootstrap
	cmake -S . -B $(TSAN_DIR) -DMEMORANT_SANITIZE_THREAD=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=suppressions=$(CURDIR)/tools/tsan.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0 \
	  ctest --output-on-failure -j $(JOBS) -R '^($(shell echo $(TSAN_TESTS) | tr ' ' '|'))$$'

# Each fuzz target for FUZZ_SECONDS seconds, starting from the committed seeds.
fuzz: bootstrap
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DMEMORANT_FUZZ=ON -DMEMORANT_BUILD_TESTS=OFF \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_targets
	tools/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# The project's sources, as clang-format sees them.
SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null || \
  find Classes Forms host tests bench tools -name '*.cpp' -o -name '*.h')

format:
	@clang-format -i $(SOURCES)

# Fails, listing the places, when a source is not formatted as .clang-format says.
format-check:
	@clang-format --dry-run --Werror $(SOURCES) && echo "All sources are formatted"

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(FUZZ_DIR)
