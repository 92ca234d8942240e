#!/usr/bin/env bash
# Builds the game's web page (the `web` preset's slime_web target, into build/web/play) and serves
# it on this machine only, printing its address; Ctrl-C stops the server.
#   bash scripts/run-web.sh [--port N]   (default 8080)
# The libraries come from scripts/setup-web-deps.sh (built once, then cached).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
port=8080
while (($#)); do
    case "$1" in
        --port)
            [[ $# -ge 2 ]] || { echo "run-web: --port needs a number" >&2; exit 2; }
            port="$2"
            shift 2
            ;;
        -h | --help)
            sed -n '2,5p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "run-web: unknown argument $1 (only --port N)" >&2
            exit 2
            ;;
    esac
done
if ! [[ "${port}" =~ ^[0-9]{1,5}$ ]] || ((10#${port} < 1 || 10#${port} > 65535)); then
    echo "run-web: --port ${port} is not a port number (1 to 65535)" >&2
    exit 2
fi
port=$((10#${port}))

SLIME_WEB_PREFIX="$(bash scripts/setup-web-deps.sh | tail -1)"
export SLIME_WEB_PREFIX
jobs="$(nproc)"
((jobs > 8)) && jobs=8
cmake --preset web
cmake --build --preset web -j"${jobs}" --target slime_web

page="build/web/play"
[[ -f "${page}/index.html" && -f "${page}/slime-play.wasm" ]] || {
    echo "run-web: the build left no page in ${page}" >&2
    exit 1
}
echo "run-web: the game is at http://127.0.0.1:${port}/ (Ctrl-C stops it)"
# Python's own file server, bound to this machine only; browsers compile a module while it
# downloads only when it comes as application/wasm.
exec python3 -c '
import functools, http.server, sys
class Page(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}
    def end_headers(self):
        # A rebuilt page must not meet a cached half of the old one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()
handler = functools.partial(Page, directory=sys.argv[2])
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler).serve_forever()
' "${port}" "${page}"
