#!/usr/bin/env bash
# The installed start command as a player meets it when something is wrong: every case ends with
# its exit status and exactly one line on the error stream, beginning with "gloamreach:", and
# nothing is made in the player's home unless the game was about to be played.
#   refusals_test.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LC_ALL=C.UTF-8
unset GLOAMREACH_DATA_DIR

cmake --install "$build" --prefix "$work/inst" >/dev/null || fail "install"
game="$work/inst/bin/gloamreach"
data="$work/inst/share/gloamreach"
mkdir -p "$work/nodata" "$work/tower/map" "$work/tower/text"
printf 'not a recording\n\033[31mred\n' >"$work/broken.rec"

# One case: a name, the expected status, a part of the expected line, the folder to start in, then
# the command line (env assignments first).
check() {
  local name=$1 status=$2 said=$3 dir=$4
  shift 4
  local home="$work/home-$RANDOM"
  mkdir -p "$home" && chmod a-w "$home"
  (cd "$dir" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" "$@") >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" = "$status" ] || { cat "$work/err"; fail "$name: status $got, not $status"; }
  if [ -n "$said" ]; then
    [ "$(wc -l <"$work/err")" = 1 ] || { cat "$work/err"; fail "$name: not one line"; }
    grep -q '^gloamreach: ' "$work/err" || { cat "$work/err"; fail "$name: no 'gloamreach:' first"; }
    grep -qF -- "$said" "$work/err" || { cat "$work/err"; fail "$name: does not say '$said'"; }
    grep -q $'\033' "$work/err" && fail "$name: a raw escape byte reached the terminal"
  fi
  [ -z "$(ls -A "$home")" ] || fail "$name: made $(ls -A "$home") in the player's home"
  chmod u+w "$home"
}

nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY)
# --help and --version need nothing, not even a writable home.
check "--version" 0 "" "$work" "$game" --version
grep -qx "Gloamreach $version" "$work/out" || fail "--version said $(cat "$work/out")"
check "--help" 0 "" "$work" "$game" --help
grep -q -- "--replay FILE" "$work/out" || fail "--help lists no --replay"
awk 'length > 80 { exit 1 }' "$work/out" || fail "--help has lines over 80 columns"
check "bad value" 2 "--size: unknown window size '7'" "$work" "$game" --size 7
check "bad value, Chinese locale" 2 "--size：未知窗口大小“7”" "$work" env LC_ALL=zh_CN.UTF-8 "$game" --size 7
check "--data=" 2 "--data needs a folder" "$work" "$game" --data=
check "--data ''" 2 "--data needs a folder" "$work" "$game" --data ""
check "--data without data" 2 "$work/nodata: not a game data folder" "$work" "$game" --data nodata
check "--replay missing" 2 "$work/gone.rec: no such file" "$work" env DISPLAY=:0 "$game" --replay gone.rec --data "$data"
check "--verify missing" 2 "$work/gone.rec: no such file" "$work" "$game" --verify gone.rec
check "--verify broken" 2 "$work/broken.rec: not a valid recording" "$work" "$game" --verify broken.rec
check "--replay broken" 2 "$work/broken.rec: not a valid recording" "$work" env DISPLAY=:0 "$game" --replay broken.rec --data "$data"
check "no display" 1 "no graphical display" "$work" "${nodisplay[@]}" "$game" --new
check "no display for SDL" 1 "no graphical display: start the game from a desktop session" "$work" \
  env DISPLAY=:0 SDL_VIDEODRIVER=offscreen "$game" --new --data "$data"
# A display that is not there: the libraries SDL tries keep their complaints to themselves.
check "no display server" 1 "no graphical display: start the game from a desktop session" "$work" \
  env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY DISPLAY=:gloamreach-none "$game" --new --data "$data"
# --lang takes the code of any catalogue in the data's lang/ folder, and names those there are when
# it has none by the code given: a copy of the data with a third catalogue gets past it (to the
# missing display), the data without it is refused.
check "--lang unknown" 2 "--lang: unknown language 'eo' (the languages here: en, zh)" "$work" \
  env DISPLAY=:0 "$game" --lang eo --new --data "$data"
cp -as "$data" "$work/data3" && cp "$data/lang/en.mo" "$work/data3/lang/eo.mo" || fail "copying the data"
check "--lang a third catalogue" 1 "no graphical display: start the game from a desktop session" "$work" \
  env DISPLAY=:0 SDL_VIDEODRIVER=offscreen "$game" --lang eo --new --data "$work/data3"
# The program started by itself in a folder without the game's data writes nothing there.
check "no data here" 2 "$work/nodata: not a game data folder" "$work/nodata" \
  env DISPLAY=:0 "$build/gloamreach" --new
[ -z "$(ls -A "$work/nodata")" ] || fail "files written into a folder without data: $(ls -A "$work/nodata")"
echo "refusals test passed"
