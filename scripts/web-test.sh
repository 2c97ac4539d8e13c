#!/usr/bin/env bash
# Builds the browser page and plays it in Debian's Chromium (headless): the tests in web/test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh
# The desktop game, which proves the recordings made in the page (--verify).
cmake --build build -j"$(nproc)" --target gloamreach
# The test driver, exactly as package-lock.json pins it; it never downloads a browser.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
(cd web/test && npm ci --no-audit --no-fund --silent)
node web/test/run.mjs "${GLOAMREACH_WEB_OUT:-build-web}/site"
