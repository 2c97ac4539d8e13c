#!/usr/bin/env bash
# The solver against whole towers, through the real game.
#   solve_test.sh shipped SOLVER GAME RUN_DIR WORK WIDTH [SAVE]
#     solves the shipped tower from New Game (or from SAVE) at a fixed width (the CI budget) and
#     replays the climb with `gloamreach --verify` to the score card.
#   solve_test.sh watch SOLVER GAME RUN_DIR WORK [quick]
#     the chapel of floor 20 filled so that only one order of taking its things opens the way on
#     (see below); quick: one such tower only.
#   solve_test.sh options SOLVER GAME RUN_DIR WORK
#     every bad option is one line and status 3, before any search.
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

# open_tower DIR KEEP: the tower without monsters, doors and keys (the prologue's hall stays as
# built); with KEEP=with the red key of floor 10 stays, which opens the way the merchant builds down
# to her floors; the slimes of floor 7 whose fall gives red keys are walled in.
open_tower() {
  local dir=$1 keep=$2
  mkdir -p "$dir/map"
  cp -r "$run/text" "$dir/text"
  # The tower's own files and the pictures they name (monsters, portraits, persons) are the
  # shipped tower's.
  cp "$run"/tower.txt "$run"/monsters.txt "$run"/pickups.txt "$run"/equipment.txt "$run"/merchant.txt \
    "$run"/rules.txt "$dir/"
  for pictures in enemy emotion character; do ln -sfn "$run/$pictures" "$dir/$pictures"; done
  for f in $(seq 0 31); do
    LC_ALL=C awk -v floor="$f" -v keep="$keep" '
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
}

# set_cells MAP "X,Y=CODE ...": puts tiles on a floor's cells (X the row, Y the column).
set_cells() {
  local map=$1 cells=$2
  LC_ALL=C awk -v cells="$cells" '
    BEGIN { n = split(cells, list, " "); for (i = 1; i <= n; ++i) { split(list[i], kv, "="); code[kv[1]] = kv[2] } }
    NR <= 2 { print; next }
    {
      row = NR - 3
      for (col = 1; col <= NF; ++col) if ((row "," (col - 1)) in code) $col = code[row "," (col - 1)]
      print
    }' "$map" >"$map.new"
  mv "$map.new" "$map"
}

case $mode in
tower)
  tower=$6
  # The solver runs from the game's data, whose pictures the tower shares.
  (cd "$run" && solve tower --data "$tower" --time 300)
  grep -q "^verdict: finishable" "$work/tower.txt" || fail "the solver found no climb of the tower"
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
  # Its floors in the tower's order, and its counts in words.
  floors=$(awk -F'|' '/^\| [0-9]+ \|/ { print $2 + 0 }' "$work/report.md")
  [ "$floors" = "$(sort -n <<<"$floors")" ] || fail "the report's floors are not in the tower's order"
  ! grep -qE "(^|[^0-9,])1 (fights|moves|souls|states|things)" "$work/report.md" "$work/climb.txt" ||
    fail "a count of one in the plural"
  ;;
fixture)
  open_tower "$work/with" with
  open_tower "$work/without" without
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
options)
  # Every bad option is refused before any search, in one line, with status 3.
  mkdir -p "$work/folder" "$work/nomaps/map"
  : >"$work/empty.sav"
  while IFS='|' read -r what args; do
    set +e
    eval "\"\$solver\" --data \"\$run\" $args" >"$work/out.txt" 2>"$work/err.txt"
    rc=$?
    set -e
    [ $rc -eq 3 ] || fail "$what: status $rc, not 3 ($(cat "$work/err.txt"))"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] || fail "$what: not one line: $(cat "$work/err.txt")"
    [ ! -s "$work/out.txt" ] || fail "$what: the search ran: $(cat "$work/out.txt")"
    echo "$what: $(cat "$work/err.txt")"
  done <<EOF2
endless time|--time inf
time past any budget|--time 1e300
no time|--time 0
not a number|--time soon
memory past any machine|--memory 1e30
width past any machine|--width 1e12
a fraction of a thread|--threads 1.5
threads past the limit|--threads 100000
an unknown language|--language 7
an empty save|--from "\$work/empty.sav"
a folder as a save|--from "\$work/folder"
a save that does not exist|--from "\$work/none.sav"
a folder as the recording|--out "\$work/folder"
a recording in no folder|--out "\$work/none/climb.rec"
a folder as the report|--report "\$work/folder"
a folder with no tower|--data "\$work/folder"
a tower with no maps|--data "\$work/nomaps"
an unknown option|--fast
EOF2
  ;;
watch)
  # The chapel of floor 20: its place rule raises the Bishop once the four sides of the centre are
  # empty while the four corners are still full, and only the Bishop's fall opens the way on. The
  # hero comes in strong enough that every fight there costs nothing, so taking the things of the
  # room "for free", nearest first, would take a corner before the last side and the rule could
  # never fire. Each tower below can be finished only by emptying the sides first, and the solver
  # must find that; with nothing in the corners the rule can never fire and the tower is proved
  # unfinishable, stuck in the chapel.
  slime=9902 gem=200
  sides="5,6 7,6 6,5 6,7" corners="5,5 7,7 7,5 5,7"
  cells() { local out="" c; for c in $1; do out="$out $c=$2"; done; echo "$out"; }
  cases=("monster-alive:$(cells "$sides" $slime) $(cells "$corners" $slime)"
         "cell-full:$(cells "$sides" $slime) $(cells "$corners" $gem)"
         "cell-empty:$(cells "$sides" $gem) $(cells "$corners" $slime)")
  # Under the sanitizers (fifteen times slower) one tower of the three stands for them.
  [ "${6:-}" = quick ] && cases=("${cases[0]}")
  for case in "${cases[@]}"; do
    name=${case%%:*}
    open_tower "$work/$name" with
    set_cells "$work/$name/map/20.map" "${case#*:}"
    solve "$name" --data "$work/$name" --time 300
    [ $rc -eq 0 ] || fail "$name: a finishable tower is not solved (exit $rc)"
    grep -q "^optimal: proved" "$work/$name.txt" || fail "$name: the exhaustive search is not reported as proved"
    verify "$work/$name.rec" "$work/$name"
  done
  open_tower "$work/never" with
  set_cells "$work/never/map/20.map" "$(cells "$sides" $slime) $(cells "$corners" 0)"
  solve never --data "$work/never" --time 300
  [ $rc -eq 1 ] || fail "a tower whose place rule can never fire is not proved unfinishable (exit $rc)"
  grep -q "^stuck: .*floor 20" "$work/never.txt" || fail "the stuck climb is not placed in the chapel of floor 20"
  ;;
*)
  fail "unknown mode $mode"
  ;;
esac
echo "1 passed, 0 failed"
