#!/usr/bin/env bash
# Builds the game as a browser page into build-web/site (index.html, the game's .js and .wasm, and
# its data package), from Debian's packages only. Serve that folder over HTTP to play, for example
#   python3 -m http.server -d build-web/site 8000     and open http://localhost:8000/
#
# The libraries come from scripts/web-deps.sh (built once and cached); the game's data (pictures,
# maps, story, sound) from the desktop build's run folder, which is built first.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${GLOAMREACH_WEB_OUT:-$ROOT/build-web}
SITE=$OUT/site

bash scripts/deps.sh
PREFIX=$(bash scripts/web-deps.sh | tail -1)
[ -f "$PREFIX/.complete" ] || { echo "The browser libraries were not built" >&2; exit 1; }

# The data, as the desktop game has it (the build folder scripts/test.sh uses), with the climbs the
# tower comes with (demo/), from which the hint answers at once along either of them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target data_manifest demo_climb demo_route
RUN=$ROOT/build/run

# The page's fonts: a Latin face in two weights, and the Chinese face cut down to the characters the
# game and its data write (its sources and its content are UTF-8).
mkdir -p "$OUT/fonts"
python3 - "$OUT/characters.txt" <<'EOF'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7f)}
for top in ("app", "view", "rules", "launcher", "recording", "solver", "playerfiles", "platform", "console", "content", "text", "po"):
    for p in pathlib.Path(top).rglob("*"):
        if p.is_file() and p.suffix.lower() not in (".png", ".bmp", ".wav", ".ogg", ".ttf", ".ttc"):
            chars.update(c for c in p.read_bytes().decode("utf-8", "ignore") if ord(c) >= 0x20)
# The full-width forms of ASCII, which the game's Chinese lines use for digits and letters.
chars.update(chr(c) for c in range(0xff01, 0xff5f))
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
EOF
subset() {  # font-file [font-number] output
  local src=$1 num=$2 out=$3
  if [ ! -f "$out" ] || [ "$out" -ot "$OUT/characters.txt" ] || [ "$out" -ot "$src" ]; then
    /usr/bin/python3 -m fontTools.subset "$src" --font-number="$num" --text-file="$OUT/characters.txt" --layout-features='*' \
      --no-hinting --desubroutinize --output-file="$out.tmp" 2>&1 | grep -v "NOT subset" >&2 || true
    mv "$out.tmp" "$out"
  fi
}
subset /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc 0 "$OUT/fonts/chinese.ttf"
subset /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf 0 "$OUT/fonts/latin.ttf"
subset /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf 0 "$OUT/fonts/latin-bold.ttf"

# The data package: the run folder's data folders, unpacked at /data in the page (the game's folder
# links to them), and the fonts at /fonts.
STAGE=$OUT/stage
rm -rf "$STAGE"
mkdir -p "$STAGE/data"
entries=()
for f in "$RUN"/*; do
  name=$(basename "$f")
  case "$name" in
    # The tower's own files go with the data; other text (listings) and the player's files do not.
    tower.txt|monsters.txt|pickups.txt|equipment.txt|merchant.txt|rules.txt) ;;
    save|screenshot|*.ini|*.txt|*.sav) continue ;;
  esac
  cp -r "$f" "$STAGE/data/"
  entries+=("\"$name\"")
done
# The music and effects go as Ogg Vorbis where the run folder has them; the WAVs only where not.
find "$STAGE/data/sound" -name '*.wav' | while read -r w; do
  [ -f "${w%.wav}.ogg" ] && rm "$w"
done
cp -r "$OUT/fonts" "$STAGE/fonts"
mkdir -p "$SITE"
export NODE_PATH=/usr/share/nodejs
/usr/bin/python3 /usr/share/emscripten/tools/file_packager.py "$SITE/gloamreach.data" \
  --preload "$STAGE/data@/data" "$STAGE/fonts@/fonts" --js-output="$SITE/gloamreach-data.js" --no-node \
  >/dev/null

# The game, without threads and (unless GLOAMREACH_WEB_THREADS=0) with them: the page picks the
# one the browser can run.
emcmake cmake -S web -B "$OUT/game" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" \
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" >/dev/null
cmake --build "$OUT/game" -j"$(nproc)"
cp "$OUT/game/gloamreach.js" "$OUT/game/gloamreach.wasm" "$SITE/"
threads=false
rm -f "$SITE"/gloamreach-mt.*
if [ "${GLOAMREACH_WEB_THREADS:-1}" != 0 ]; then
  PREFIX_MT=$(bash scripts/web-deps.sh threads | tail -1)
  [ -f "$PREFIX_MT/.complete" ] || { echo "The browser libraries with threads were not built" >&2; exit 1; }
  emcmake cmake -S web -B "$OUT/game-mt" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX_MT" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX_MT" -DGLOAMREACH_WEB_THREADS=ON >/dev/null
  cmake --build "$OUT/game-mt" -j"$(nproc)"
  cp "$OUT/game-mt/gloamreach-mt.js" "$OUT/game-mt/gloamreach-mt.wasm" "$OUT/game-mt/gloamreach-mt.worker.js" "$SITE/"
  threads=true
fi
cp "$RUN/icon/gloamreach-64.png" "$SITE/icon.png"
list=$(IFS=,; echo "${entries[*]}")
sed -e "s|/\*DATA_ENTRIES\*/|$list|" -e "s|/\*THREADS\*/false|$threads|" web/index.html > "$SITE/index.html"
echo "The page is in $SITE"
