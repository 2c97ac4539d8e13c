#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage (no root needed) and checks them
# with lintian. The packages land in build-deb/: gloamreach_<version>_<arch>.deb (the program, the
# solver and the manual pages), gloamreach-data_<version>_all.deb (the data) and the debug symbols;
# install them with `sudo apt install ./build-deb/gloamreach*_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
out=build-deb
mkdir -p "$out"
# dpkg-buildpackage writes its results next to the source tree: it builds from a copy of the
# tree in build-deb/, so the results stay inside the project and nothing of an earlier build
# (build/, obj-*/) or of the browser tests (web/test/node_modules) is picked up.
src="$out/src"
rm -rf "$src"
mkdir -p "$src"
tar -C . --exclude='./build*' --exclude='./obj-*' --exclude=./.git --exclude='./web/test/node_modules' --exclude='./debian/.debhelper' \
  --exclude='./debian/gloamreach' --exclude='./debian/gloamreach-data' --exclude='./debian/tmp' -cf - . | tar -C "$src" -xf -
# With ccache set up (CCACHE_DIR), the compiler goes through it, as in the other builds, but
# without a base folder: ccache would hand the compiler relative paths that the build's
# -ffile-prefix-map does not rewrite, and the packages would differ from a build without it.
if command -v ccache >/dev/null && [ -n "${CCACHE_DIR:-}" ]; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  unset CCACHE_BASEDIR
fi
rm -f "$out"/gloamreach*_*.deb "$out"/gloamreach_*.changes "$out"/gloamreach_*.buildinfo "$out"/gloamreach_*.dsc \
  "$out"/gloamreach_*.tar.*
# The source package first, from the clean copy, then the binary packages from it.
(cd "$out" && dpkg-source -b src >/dev/null)
(cd "$src" && dpkg-buildpackage -us -uc -b)
rm -rf "$src"
ls -1 "$out"/gloamreach*_*.deb "$out"/gloamreach_*.dsc
lintian --pedantic --fail-on error,warning "$out"/gloamreach_*.dsc "$out"/gloamreach_*_"$(dpkg --print-architecture)".changes
