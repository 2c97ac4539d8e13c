#!/usr/bin/env bash
# Installs what building and playing need, builds the game (the program and its data, no tests)
# and plays it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOAMREACH_TESTS=OFF -DGLOAMREACH_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target gloamreach data_manifest
exec build/gloamreach-play "$@"
