#!/usr/bin/env bash
# Serves the built page (build-web/site, or the folder given) on this machine only, with the headers
# that make it cross-origin isolated, so that the browser runs the build with threads (the hint then
# searches on a worker thread):
#   bash scripts/web-serve.sh [folder] [port]      then open http://localhost:8000/
set -euo pipefail
cd "$(dirname "$0")/.."
SITE=${1:-build-web/site}
PORT=${2:-8000}
[ -f "$SITE/index.html" ] || { echo "No page in $SITE: build it with bash scripts/web.sh" >&2; exit 1; }
case "$PORT" in
  ''|*[!0-9]*) echo "The port must be a number: $PORT" >&2; exit 2 ;;
esac
exec python3 - "$SITE" "$PORT" <<'PY'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

site, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
print(f"Serving {site} at http://localhost:{port}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
