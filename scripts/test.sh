#!/usr/bin/env bash
# Installs what is missing, builds the game, its tools, tests and benchmarks and runs every test.
# GLOAMREACH_WERROR=ON makes every warning an error (CI's build does that).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLOAMREACH_TESTS=ON -DGLOAMREACH_BENCH=ON -DGLOAMREACH_WERROR="${GLOAMREACH_WERROR:-OFF}" >/dev/null
cmake --build build -j"$(nproc)"
cd build
ctest --output-on-failure -j"$(nproc)"
