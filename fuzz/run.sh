#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, clang, AddressSanitizer and UndefinedBehaviorSanitizer),
# replays each one's seed corpus, then runs each for SECONDS (default 30) and prints the inputs
# run and the inputs per second of every target.
#   fuzz/run.sh [SECONDS] [TARGET...]
# New inputs found go to build-fuzz/work/TARGET, never into the checked-in corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
shift || true
wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=(read_floor read_scene read_save read_tower recording save_list settings console_input controls solve_save read_catalog)

# The tower reader's inputs are one of a tower's text files: 4096 bytes hold a full table of 100
# monster kinds written tersely, more bad lines than the 50 problems ever reported, and the
# longest form of every statement; a larger file only repeats statements.
declare -A max_len=([read_floor]=4096 [read_scene]=4096 [read_save]=32768 [read_tower]=4096 [recording]=32768 [save_list]=4096
                    [settings]=1024 [console_input]=4096 [controls]=4096
                    [solve_save]=32768 [read_catalog]=16384)
# Options of single targets. The tower reader's inputs are small and quick, so that libFuzzer's
# own bookkeeping of each input weighs: the entropic schedule's per-feature counts are left out.
declare -A options=([read_tower]="-entropic=0")
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

summary=()
for t in "${wanted[@]}"; do
  bin=build-fuzz/${t}_fuzz
  corpus=fuzz/corpus/$t
  work=build-fuzz/work/$t
  mkdir -p "$work"
  echo "== $t: replay"
  "$bin" -runs=0 "$corpus" 2>&1 | tail -1
  echo "== $t: $secs s"
  log=$(mktemp)
  # shellcheck disable=SC2086 # the options are words
  "$bin" -max_total_time="$secs" -max_len="${max_len[$t]}" ${options[$t]:-} -print_final_stats=1 "$work" "$corpus" >"$log" 2>&1 || {
    tail -40 "$log"
    exit 1
  }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(awk -v r="$runs" -v s="$secs" 'BEGIN { printf "%.0f", r / s }')
  grep -E "^#[0-9]+ +DONE" "$log" || true
  rm -f "$log"
  summary+=("$t: $runs inputs in $secs s, $rate inputs/s")
done
echo "== inputs per second"
printf '%s\n' "${summary[@]}"
