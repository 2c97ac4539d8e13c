#!/usr/bin/env bash
# Builds the fuzz targets, replays each one's seed corpus, then runs each for SECONDS (default
# 30) and prints the inputs per second of every target.
#   fuzz/run.sh [SECONDS] [TARGET...]
# The terminal parser runs under libFuzzer (clang, coverage-guided). The rules' readers (maps,
# scenes, saves) are built with g++, which their GBK text still needs, and run under the plain
# driver in fuzz/driver.cpp: corpus replay and random mutation, not coverage-guided. Both builds
# use AddressSanitizer and UndefinedBehaviorSanitizer. New inputs found go to the build folder,
# never into the checked-in corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=(console_input read_floor read_scene read_save)

declare -A max_len=([console_input]=4096 [read_floor]=4096 [read_scene]=4096 [read_save]=32768)
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

configure() {  # folder, C compiler, C++ compiler
  cmake -S fuzz -B "$1" -DCMAKE_C_COMPILER="$2" -DCMAKE_CXX_COMPILER="$3" >/dev/null
  cmake --build "$1" -j"$(nproc)" >/dev/null
}

have_clang=0
if command -v clang++ >/dev/null && configure build-fuzz-clang clang clang++; then have_clang=1; fi
configure build-fuzz-gcc gcc g++

summary=()
for t in "${wanted[@]}"; do
  corpus=fuzz/corpus/$t
  if [ "$t" = console_input ]; then
    if [ $have_clang -ne 1 ]; then
      echo "$t: clang with libFuzzer is not installed; not fuzzed"
      continue
    fi
    bin=build-fuzz-clang/${t}_fuzz
    work=build-fuzz-clang/work/$t
    mkdir -p "$work"
    echo "== $t (libFuzzer): replay"
    "$bin" -runs=0 "$corpus" 2>&1 | tail -1
    echo "== $t (libFuzzer): $secs s"
    log=$(mktemp)
    "$bin" -max_total_time="$secs" -max_len="${max_len[$t]}" -print_final_stats=1 "$work" "$corpus" >"$log" 2>&1 || {
      tail -40 "$log"
      exit 1
    }
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(awk -v r="$runs" -v s="$secs" 'BEGIN { printf "%.0f", r / s }')
    grep -E "^#[0-9]+ +DONE" "$log" || true
    rm -f "$log"
    summary+=("$t (libFuzzer): $runs inputs in $secs s, $rate inputs/s")
  else
    bin=build-fuzz-gcc/${t}_fuzz
    echo "== $t (g++ driver): replay"
    "$bin" "$corpus"
    echo "== $t (g++ driver): $secs s"
    line=$(cd build-fuzz-gcc && "../$bin" -time="$secs" -max_len="${max_len[$t]}" "../$corpus" | tail -1)
    echo "$line"
    summary+=("$t (g++ driver, random mutation): $line")
  fi
done
echo "== inputs per second"
printf '%s\n' "${summary[@]}"
