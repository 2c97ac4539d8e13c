# Shared by the end-to-end scripts: a fixture run folder, a private X server, and waits that poll
# for what the next step needs (with a deadline) instead of sleeping for a guessed time.

# fixture_run DATA WORK TEXT: copies the built pictures from DATA into WORK and writes a walled room
# on every floor (the hero starts on floor 0 at row 9, column 6) and one-line scenes saying TEXT.
fixture_run() {
  local data=$1 work=$2 text=$3
  for d in asset emotion character tier enemy item cg; do
    [ -d "$data/$d" ] && cp -r "$data/$d" "$work/$d"
  done
  # The tower's own files (monsters, pick-ups, equipment, merchant, floor rules) are the shipped ones.
  for f in tower.txt monsters.txt pickups.txt equipment.txt merchant.txt rules.txt; do
    cp "$data/$f" "$work/$f"
  done
  mkdir -p "$work/map" "$work/text" "$work/save"
  for n in $(seq 0 31); do
    {
      printf '测试层\r\nTest Floor\r\n' | iconv -f UTF-8 -t GBK
      for r in $(seq 0 12); do
        line=""
        for c in $(seq 0 12); do
          if [ "$r" = 0 ] || [ "$r" = 12 ] || [ "$c" = 0 ] || [ "$c" = 12 ]; then line="$line 100"; else line="$line 0"; fi
        done
        printf '%s\r\n' "$line"
      done
    } >"$work/map/$n.map"
  done
  for s in start event0 event1 event2 event3 event4 event5 event6 event7 event8 event9 event10 event11 event12 event13 event14 end; do
    printf '1\n-1\n开始\n%s\n' "$text" | iconv -f UTF-8 -t GBK >"$work/text/$s.txt"
  done
}

# wait_for SECONDS COMMAND...: runs COMMAND every twentieth of a second until it succeeds; fails
# when SECONDS pass first.
wait_for() {
  local until=$(($(date +%s%N) / 1000000 + $1 * 1000))
  shift
  until "$@"; do
    [ "$(($(date +%s%N) / 1000000))" -lt "$until" ] || return 1
    sleep 0.05
  done
}

# start_xvfb SIZE WORK: starts a private X server on a display it picks itself (so tests running
# side by side never meet), exports DISPLAY and sets xpid; returns only once the server answers a
# client, and fails (with the server's own words) when it does not within 30 s or stops. Callers
# stop on failure: `start_xvfb 800x600 "$work" || exit 1`.
# -noreset: by default an X server resets itself whenever its last client leaves, and a client that
# connects during the reset is dropped. The check below is such a last client: without -noreset the
# game, started right after it, now and then found its connection reset, and SDL fell back to its
# offscreen driver ("no graphical display (video driver offscreen)").
start_xvfb() {
  local size=$1 work=$2
  rm -f "$work/display"
  xvfb_log=$work/xvfb.log
  Xvfb -displayfd 3 -screen 0 "$size"x24 -nolisten tcp -noreset 3>"$work/display" >"$xvfb_log" 2>&1 &
  xpid=$!
  # The server writes its display number and a newline once it listens: a whole line is read.
  _xvfb_numbered() {
    kill -0 "$xpid" 2>/dev/null || return 0
    local n
    [ -s "$work/display" ] && IFS= read -r n <"$work/display" && [ -n "$n" ]
  }
  if ! wait_for 30 _xvfb_numbered || ! kill -0 "$xpid" 2>/dev/null; then
    echo "Xvfb did not start (no display number within 30 s):"
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=:$(head -n1 "$work/display")
  # The display answers a client: what the game's first connection needs.
  if ! wait_for 30 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
    echo "the X server on $DISPLAY does not answer:"
    cat "$work/xvfb.log"
    return 1
  fi
}

# e2e_start BIN DATA SCREEN TEXT [ARG...]: what every end-to-end script does first. Skips the test
# (exit 77) where a tool it needs is missing or the program is not built; otherwise makes a fixture
# run folder (work, removed on exit with the program and the X server), starts a private X server of
# size SCREEN, starts BIN in the run folder with ARG... (no terminal: the launcher is skipped; what
# it prints goes to $work/out.txt, its process id to gpid) and waits for its window (wid).
# Sets bin, data, work, gpid, xpid and wid; exits the script with 1 when the window never comes.
e2e_start() {
  local tool
  for tool in Xvfb xdotool import convert compare identify iconv; do
    command -v "$tool" >/dev/null || { echo "skip: $tool missing"; exit 77; }
  done
  bin=$(realpath "$1")
  data=$(realpath "$2")
  local screen=$3 text=$4
  shift 4
  [ -x "$bin" ] || { echo "skip: $bin not built"; exit 77; }
  work=$(mktemp -d)
  gpid="" xpid=""
  trap '[ -n "$gpid" ] && kill "$gpid" 2>/dev/null; [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"' EXIT
  fixture_run "$data" "$work" "$text"
  start_xvfb "$screen" "$work" || exit 1
  (cd "$work" && exec "$bin" "$@" </dev/null >"$work/out.txt" 2>&1) &
  gpid=$!
  wait_window "$work/out.txt" || exit 1
}

# wait_window LOG: waits (with a deadline) for the game window to be mapped, sets wid and gives it
# the keyboard; without a window it prints LOG and fails.
wait_window() {
  wid=""
  _game_window() {
    wid=$(xdotool search --onlyvisible --name Gloamreach 2>/dev/null | head -n1)
    [ -n "$wid" ]
  }
  if ! wait_for 30 _game_window; then
    echo "no game window on $DISPLAY (X server $(kill -0 "$xpid" 2>/dev/null && echo running || echo gone)); the game said:"
    cat "$1"
    echo "the X server said:"
    cat "$xvfb_log"
    return 1
  fi
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}

# same A B: the two pictures are equal pixel for pixel.
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]; }

# shot_until SECONDS FILE CHECK...: screenshots the game window into FILE until CHECK (a command
# that looks at FILE) holds; fails when it never does within SECONDS. The game draws a change a few
# frames after the input that made it: this waits exactly as long as that takes.
shot_until() {
  local seconds=$1 file=$2
  shift 2
  _shot_and_check() { import -window "$wid" "$file" 2>/dev/null && "$@"; }
  wait_for "$seconds" _shot_and_check "$@"
}
