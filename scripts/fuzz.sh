#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]: builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS (default 30), one after the
# other, from a copy of its seed corpus. Any crash, sanitizer report, input slower than
# FUZZ_TIMEOUT seconds (default 25: sanitized code on a loaded machine; the readers' own bounds
# keep every input far below) or run over FUZZ_RSS_MB of memory (default 2560) fails.
# FUZZ_RUNS caps the inputs of each run; FUZZ_JOBS runs that many targets at once (default 1);
# FUZZ_OUT keeps the working corpora and logs there (default: a temporary folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
all=(sample_json gel_json sample_xml gel_sim_tuning molecular_sim_tuning gel_render_tuning image)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

dir="$root/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only"
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" "${gen[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF -DVELMOR_BUILD_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

out=${FUZZ_OUT:-$(mktemp -d)}
mkdir -p "$out"
dict_for() {
  case $1 in
    image) echo "$root/fuzz/image.dict" ;;
    sample_xml) echo "$root/fuzz/xml.dict" ;;
    *) echo "$root/fuzz/json.dict" ;;
  esac
}

run_one() {
  local t=$1 corpus="$out/corpus-$1"
  mkdir -p "$corpus"
  local seed
  for seed in "$root/fuzz/corpus/$t/"*; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  local args=(-max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-25}" -rss_limit_mb="${FUZZ_RSS_MB:-2560}"
    -dict="$(dict_for "$t")" -artifact_prefix="$out/$t-" -print_final_stats=1)
  [ -n "${FUZZ_RUNS:-}" ] && args+=(-runs="$FUZZ_RUNS")
  # A small quarantine of freed memory, no handing memory back to the kernel and short allocation
  # stacks: over long runs the sanitizer's madvise calls and stack store otherwise took most of
  # the time (85 % in the kernel after an hour, a few hundred inputs a second).
  if ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1:malloc_context_size=8 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    "$dir/fuzz/fuzz_$t" "${args[@]}" "$corpus" >"$out/$t.log" 2>&1; then
    echo "fuzz_$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$') inputs, no finding"
  else
    echo "fuzz_$t: FINDING (log and input in $out)"
    tail -n 40 "$out/$t.log"
    return 1
  fi
}

status=0
jobs=${FUZZ_JOBS:-1}
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
