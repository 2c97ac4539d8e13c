# Shared by the end-to-end scripts: a fixture run folder and a private X server.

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

# start_xvfb SIZE WORK: starts a private X server on a display it picks itself (so tests running
# side by side never meet), exports DISPLAY and sets xpid.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1"x24 -nolisten tcp 3>"$2/display" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do [ -s "$2/display" ] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$2/display")
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
}

# wait_window LOG: waits (with a deadline) for the game window, sets wid and gives it the keyboard;
# without a window it prints LOG and fails.
wait_window() {
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name Gloamreach 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { echo "no game window"; cat "$1"; return 1; }
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
}
