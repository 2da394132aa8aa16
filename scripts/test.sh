#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: an optimised build,
# and an AddressSanitizer + UndefinedBehaviorSanitizer build; then runs each fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

jobs=$(nproc)
run_ctest() {
  # GL tests need a display; Xvfb with Mesa's software driver stands in for one.
  # A build folder configured without tests (scripts/run.sh makes one) must fail, not pass.
  xvfb-run -a -s "-screen 0 1920x1080x24 -maxclients 512" \
    ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$jobs" --timeout 300
}

# Tests and benchmarks are asked for explicitly: scripts/run.sh shares build/release and switches
# them off in its cache.
echo "== optimised build"
bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVELMOR_BUILD_TESTS=ON -DVELMOR_BUILD_BENCH=ON
run_ctest build/release

echo "== sanitizer build"
san="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DVELMOR_BUILD_TESTS=ON -DVELMOR_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san" "-DCMAKE_EXE_LINKER_FLAGS=$san"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_ctest build/asan

# Each file reader takes fuzzed input for a short while (seconds per target; about 7 minutes in
# all): a crash, sanitizer report, slow input or memory blow-up fails the run.
echo "== fuzz targets"
bash scripts/fuzz.sh "${VELMOR_FUZZ_SECONDS:-60}"
