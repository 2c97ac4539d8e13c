#!/usr/bin/env bash
# The browser build's tools and libraries, from Debian only.
#
# Installs Emscripten, Chromium (for the browser tests), fonttools (the Chinese font is cut down to
# the game's characters) and Node's package manager, then builds the libraries the game needs in the
# page (SDL2, FreeType, SDL2_ttf, SDL2_image with its built-in PNG reader, SDL2_mixer with WAV and
# Ogg Vorbis) from Debian's own source packages with Emscripten. Emscripten's "ports" fetch from the
# internet and are never used.
#
# The sources and the built libraries are kept in the cache folder (GLOAMREACH_WEB_CACHE, by default
# ~/.cache/gloamreach-web); the libraries are rebuilt only when a source version or Emscripten's
# version changes. Prints the install prefix as its last line.
#
#   bash scripts/web-deps.sh            the libraries for the page without threads
#   bash scripts/web-deps.sh threads    the same built for threads (WebAssembly's shared memory), kept apart
set -euo pipefail
cd "$(dirname "$0")/.."
THREADS=0
case "${1:-}" in
  "") ;;
  threads) THREADS=1 ;;
  *) echo "usage: $0 [threads]" >&2; exit 2 ;;
esac

PACKAGES=(emscripten chromium python3-fonttools nodejs libvorbis-dev dpkg-dev cmake)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm: Debian's package, unless another Node already brings its own.
command -v npm >/dev/null || missing+=(npm)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

CACHE=${GLOAMREACH_WEB_CACHE:-$HOME/.cache/gloamreach-web}
mkdir -p "$CACHE/src" "$CACHE/apt/lists/partial"
LIBS=(libsdl2 freetype libsdl2-ttf libsdl2-image libsdl2-mixer)

# Debian's source packages through a private source list: the system's own lists stay untouched.
OPTS=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$CACHE/apt/parts"
      -o "Dir::State::Lists=$CACHE/apt/lists" -o "Dir::Cache=$CACHE/apt/cache")
APT=(apt-get -q "${OPTS[@]}")
mkdir -p "$CACHE/apt/parts" "$CACHE/apt/cache"
sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$CACHE/apt/parts/debian-src.sources"

# Each library's version as Debian offers it now; without a network, the versions already held.
versions=()
if "${APT[@]}" update >/dev/null 2>&1; then
  for lib in "${LIBS[@]}"; do
    v=$(apt-cache "${OPTS[@]}" showsrc "$lib" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1)
    [ -n "$v" ] || { echo "No source package for $lib" >&2; exit 1; }
    versions+=("$lib=$v")
  done
else
  echo "Debian's source lists cannot be reached; using the sources held in $CACHE/src" >&2
  for lib in "${LIBS[@]}"; do
    dsc=$(ls "$CACHE/src/${lib}_"*.dsc 2>/dev/null | sort -V | tail -1)
    [ -n "$dsc" ] || { echo "No held source for $lib and no network" >&2; exit 1; }
    v=$(awk '/^Version:/ {print $2}' "$dsc")
    versions+=("$lib=$v")
  done
fi

EMVER=$(dpkg-query -W -f='${Version}' emscripten)
if [ "$THREADS" = 1 ]; then
  KEY=$(printf '%s\n' "emscripten=$EMVER" "${versions[@]}" "recipe=1" "threads=1" | sha256sum | cut -c1-12)
  VARIANT=prefix-mt-
else
  KEY=$(printf '%s\n' "emscripten=$EMVER" "${versions[@]}" "recipe=1" | sha256sum | cut -c1-12)
  VARIANT=prefix-
fi
PREFIX="$CACHE/$VARIANT$KEY"
if [ -f "$PREFIX/.complete" ]; then
  echo "$PREFIX"
  exit 0
fi

# Fetch (checked against the .dsc's checksums by dpkg-source) and unpack each source once.
for entry in "${versions[@]}"; do
  lib=${entry%%=*}
  v=${entry#*=}
  upv=${v#*:}
  dsc="$CACHE/src/${lib}_${upv}.dsc"
  if [ ! -f "$dsc" ]; then
    (cd "$CACHE/src" && "${APT[@]}" source --download-only "$lib=$v" >/dev/null)
  fi
  dir="$CACHE/src/$lib-$upv"
  if [ ! -d "$dir" ]; then
    rm -rf "$dir.tmp"
    # The files were checked against apt's signed index when fetched; dpkg-source checks them
    # against the .dsc again (its own signature check needs debian-keyring, and only warns).
    dpkg-source -x "$dsc" "$dir.tmp" >"$CACHE/src/$lib.unpack.log" 2>&1 || { cat "$CACHE/src/$lib.unpack.log" >&2; exit 1; }
    mv "$dir.tmp" "$dir"
  fi
done
srcdir() { for e in "${versions[@]}"; do [ "${e%%=*}" = "$1" ] && { v=${e#*=}; echo "$CACHE/src/$1-${v#*:}"; }; done; }

# Emscripten's optimiser runs on Node and needs Debian's JavaScript modules (acorn).
export NODE_PATH=/usr/share/nodejs
BUILD="$CACHE/build-$KEY"
rm -rf "$BUILD" "$PREFIX"
mkdir -p "$BUILD"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
        -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-O2)
sdl_threads=()
if [ "$THREADS" = 1 ]; then
  # Every object linked into a page with threads must be built for shared memory; SDL's own locks
  # then guard its event queue, which the game's worker threads push to.
  common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
          -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "-DCMAKE_C_FLAGS=-O2 -pthread"
          "-DCMAKE_CXX_FLAGS=-O2 -pthread")
  sdl_threads=(-DSDL_THREADS=ON -DSDL_PTHREADS=ON)
fi
build() {
  local name=$1 src=$2
  shift 2
  echo "Building $name for the browser" >&2
  emcmake cmake -S "$src" -B "$BUILD/$name" "${common[@]}" "$@" >"$BUILD/$name.log" 2>&1 ||
    { tail -30 "$BUILD/$name.log" >&2; exit 1; }
  cmake --build "$BUILD/$name" -j"$(nproc)" >>"$BUILD/$name.log" 2>&1 || { tail -30 "$BUILD/$name.log" >&2; exit 1; }
  cmake --install "$BUILD/$name" >>"$BUILD/$name.log" 2>&1 || { tail -30 "$BUILD/$name.log" >&2; exit 1; }
}

build sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF "${sdl_threads[@]}"
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF
build sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF
# With its own PNG reader, SDL2_image needs no PNG or JPEG library: its installed package
# description would still ask for them.
for f in "$PREFIX"/lib/cmake/SDL2_image/*.cmake; do
  sed -i -e '/find_dependency(\(PNG\|JPEG\))/d' "$f"
done
touch "$PREFIX/.complete"
rm -rf "$BUILD"
# Superseded builds of the libraries (of the same kind, with or without threads) go; their sources
# stay for building offline.
for old in "$CACHE/$VARIANT"*; do
  [ "$THREADS" = 1 ] || [ "${old#"$CACHE"/prefix-mt-}" = "$old" ] || continue
  [ "$old" = "$PREFIX" ] || rm -rf "$old"
done
echo "$PREFIX"
