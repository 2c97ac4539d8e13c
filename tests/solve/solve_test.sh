#!/usr/bin/env bash
# The solver against whole towers, through the real game.
#   solve_test.sh shipped SOLVER GAME RUN_DIR WORK WIDTH [SAVE]
#     solves the shipped tower from New Game (or from SAVE) at a fixed width (the CI budget) and
#     replays the climb with `gloamreach --verify` to the score card.
#   solve_test.sh tower SOLVER GAME RUN_DIR WORK TOWER_DIR
#     a tower made only of data is solved exactly (the search drops no state, so its result is
#     proved) and the climb replays with `gloamreach --tower TOWER_DIR --verify` to the score card.
#   solve_test.sh fixture SOLVER GAME RUN_DIR WORK
#     a tower without fights or doors (only its one red key opens the way the merchant builds down
#     to her floors) is solved exactly and the climb verifies; the same tower without that key is
#     refused as unfinishable, naming the red door it stopped at.
set -euo pipefail
mode=$1 solver=$2 game=$3 run=$4 work=$5
rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The climb in $1 replays through the game on the data of $2 and reaches the score card.
verify() {
  local rec=$1 data=$2 out
  out=$(cd "$data" && "$game" --verify "$rec" 2>&1) || fail "the game refused the climb: $out"
  echo "$out"
  grep -q "score card: reached" <<<"$out" || fail "the climb does not reach the score card"
}

# solve NAME ARGS...: runs the solver with ARGS, its output in $work/NAME.txt (shown) and its
# climb in $work/NAME.rec; the exit status in rc.
solve() {
  local name=$1
  shift
  set +e
  "$solver" "$@" --quiet --out "$work/$name.rec" >"$work/$name.txt" 2>&1
  rc=$?
  set -e
  cat "$work/$name.txt"
}

case $mode in
tower)
  tower=$6
  # The solver runs from the game's data, whose pictures the tower shares.
  (cd "$run" && solve tower --data "$tower" --time 300)
  rc=$(grep -c "^verdict: finishable" "$work/tower.txt" || true)
  [ "$rc" = 1 ] || fail "the solver found no climb of the tower"
  grep -q "^optimal: proved" "$work/tower.txt" || fail "the search dropped states: its result is not proved"
  out=$(cd "$run" && "$game" --tower "$tower" --verify "$work/tower.rec" 2>&1) || fail "the game refused the climb: $out"
  echo "$out"
  grep -q "score card: reached" <<<"$out" || fail "the climb does not reach the score card"
  ;;
shipped)
  width=$6
  from=()
  [ $# -ge 7 ] && from=(--from "$7")
  solve climb --data "$run" "${from[@]}" --width "$width" --time 900 --report "$work/report.md"
  [ $rc -eq 0 ] || fail "the solver found no climb (exit $rc)"
  grep -q "^verdict: finishable" "$work/climb.txt" || fail "no verdict"
  grep -q "^optimal: " "$work/climb.txt" || fail "the solver does not say whether its climb is proved best"
  verify "$work/climb.rec" "$run"
  grep -q "## The hero floor by floor" "$work/report.md" || fail "the report has no floor table"
  ;;
fixture)
  # The tower without monsters, doors and keys (the prologue's hall stays as built), but for the red
  # key of floor 10; the slimes of floor 7 whose fall gives red keys are walled in.
  for variant in with without; do
    dir=$work/$variant
    rm -rf "$dir"
    mkdir -p "$dir/map"
    cp -r "$run/text" "$dir/text"
    # The tower's own files and the monsters' pictures are the shipped tower's.
    cp "$run"/tower.txt "$run"/monsters.txt "$run"/pickups.txt "$run"/equipment.txt "$run"/merchant.txt \
      "$run"/rules.txt "$dir/"
    ln -sfn "$run/enemy" "$dir/enemy"
    for f in $(seq 0 31); do
      LC_ALL=C awk -v floor="$f" -v keep="$variant" '
        NR <= 2 { print; next }
        {
          row = NR - 3
          for (col = 1; col <= NF; ++col) {
            c = $col + 0
            if (floor != 0) {
              if (c >= 9900 || (c >= 500 && c < 900) || (c >= 400 && c < 404)) c = 0
              if (floor == 10 && row == 3 && col - 1 == 11 && keep == "with") c = 402
              if (floor == 7 && row == 1 && (col - 1 == 1 || col - 1 == 7)) c = 101
            }
            printf "%s%d", (col > 1 ? " " : ""), c
          }
          print ""
        }' "$run/map/$f.map" >"$dir/map/$f.map"
    done
  done
  solve with --data "$work/with" --time 300
  [ $rc -eq 0 ] || fail "the solver found no climb of the open tower (exit $rc)"
  grep -q "^optimal: proved" "$work/with.txt" || fail "a search that dropped no state is not reported as proved"
  verify "$work/with.rec" "$work/with"

  solve without --data "$work/without" --time 300
  [ $rc -eq 1 ] || fail "the tower without its red key is not refused as unfinishable (exit $rc)"
  grep -q "^verdict: unfinishable" "$work/without.txt" || fail "no unfinishable verdict"
  grep -q "^stuck: .*the red door at floor 1 (11,6) (no key)" "$work/without.txt" ||
    fail "the report does not name the red door the climb stopped at"
  [ ! -e "$work/without.rec" ] || fail "a recording was written for a tower that cannot be finished"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "1 passed, 0 failed"
