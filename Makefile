# The two commands of the README:
#   make run [FILE=path]   build the player and what it loads, and start it (optionally playing FILE)
#   make test              build everything and run every test
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
WERROR := $(if $(CI),-DKELVARO_WERROR=ON,)

BUILD := build/release
ASAN := build/asan
FUZZ := build/fuzz

# The player and the FFmpeg module it loads when a file needs it; nothing else.
PLAYER_TARGETS := kelvaro kelvaro-ffmpeg

.PHONY: run test deps player build test-unit test-asan test-fuzz clean

deps:
	@bash tools/setup-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release $(WERROR)

player: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(PLAYER_TARGETS)

# Everything: the program, the tools and benchmarks, the test programs.
build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Status 255 is a start that handed its file to the player already running: the file plays there.
run: player
	@$(BUILD)/bin/kelvaro $(if $(FILE),"$(FILE)",) || { status=$$?; \
	  if [ $$status -eq 255 ]; then echo "handed to the running player"; else exit $$status; fi; }

test-unit: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitizer and fuzz builds keep only the line tables of the debug information: their reports
# still name each frame's function, file and line, and the compiler and linker have a fifth less to
# write.
test-asan: deps
	cmake -S . -B $(ASAN) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKELVARO_SANITIZE=ON $(WERROR) \
	  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(ASAN) -j $(JOBS) --target kelvaro_test_programs
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-fuzz: deps
	cmake -S . -B $(FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(WERROR) \
	  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG"
	cmake --build $(FUZZ) -j $(JOBS) --target kelvaro_fuzzers
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

# The unit tests, the same tests under the sanitizers (only what they run is built: the release
# stage has built the benchmarks already), then the bounded fuzz runs.
test: test-unit test-asan test-fuzz

clean:
	rm -rf build
