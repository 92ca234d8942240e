#!/usr/bin/env bash
# The web build's checks: builds the WebAssembly runner and page (the `web` preset), then plays every
# input script with it under node and with the desktop runner, and fails unless every one gives
# the same exit code, trace, dump and preferences file on both (tools/web/compare_scripts.py),
# and plays the page by touch in headless Chromium (scripts/check-web-page.sh).
#   bash scripts/check-web.sh [SCRIPT ...]   (with scripts named, only those, and no browser)
# The desktop binary is build/ci/slime (scripts/run-tests.sh builds it first). The libraries
# come from the cache scripts/setup-web-deps.sh fills, which it builds when missing.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
native="build/ci/slime"
[[ -x "${native}" ]] || { echo "check-web: build the desktop first (${native})" >&2; exit 1; }

SLIME_WEB_PREFIX="$(bash scripts/setup-web-deps.sh | tail -1)"
export SLIME_WEB_PREFIX
jobs="$(nproc)"
cmake --preset web
cmake --build --preset web -j"${jobs}" --target slime slime_web

python3 -B tools/web/compare_scripts.py --native "${native}" --web build/web/slime.js \
    --jobs "${jobs}" "$@"

# Then the page itself, by touch in headless Chromium, beside the desktop's shots.
if (($# == 0)); then
    bash scripts/check-web-page.sh
fi
