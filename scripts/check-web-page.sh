#!/usr/bin/env bash
# The browser test: builds the desktop runner and the web page, then plays the page in headless
# Chromium by touch and compares its pictures with the runner's shots of the same frames
# (tools/webtest/check_page.py, docs/web.md). Exit 0 only when it passed.
#   bash scripts/check-web-page.sh [--out DIR]   (DIR keeps the pictures; default a temp folder)
# Installs Chromium with apt when it is missing (needs root or sudo).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
say() { echo "check-web-page: $*" >&2; }

jobs="$(nproc)"
((jobs > 8)) && jobs=8

if ! command -v chromium >/dev/null 2>&1; then
    as_root=()
    [[ "$(id -u)" -ne 0 ]] && as_root=(sudo)
    say "installing chromium"
    install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600
        chromium)
    # Package lists may be older than the mirror: read them again once before giving up.
    { "${as_root[@]}" "${install[@]}" ||
        { "${as_root[@]}" apt-get -q -o DPkg::Lock::Timeout=600 update && "${as_root[@]}" "${install[@]}"; }; } >&2 ||
        { say "could not install chromium"; exit 1; }
fi

# The runner's shots need its platform module beside it.
cmake --preset ci >/dev/null
cmake --build --preset ci -j"${jobs}" --target slime slime_platform_module

SLIME_WEB_PREFIX="$(bash scripts/setup-web-deps.sh | tail -1)"
export SLIME_WEB_PREFIX
cmake --preset web >/dev/null
cmake --build --preset web -j"${jobs}" --target slime_web

started="$(date +%s)"
status=0
python3 -B tools/webtest/check_page.py --page build/web/play --native build/ci/slime "$@" ||
    status=$?
say "took $(($(date +%s) - started)) s"
exit "${status}"
