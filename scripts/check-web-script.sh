#!/usr/bin/env bash
# Builds the WebAssembly script runner (`web` preset), plays an input script with it under node
# and with the desktop build, and fails unless both traces are byte for byte the same.
#   bash scripts/check-web-script.sh [SCRIPT]   (default assets/scripts/example.json)
# The desktop binary is build/ci/slime (scripts/run-tests.sh builds it). Not run by CI yet.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
script="${1:-assets/scripts/example.json}"
[[ -f "${script}" ]] || { echo "check-web-script: no input script ${script}" >&2; exit 1; }
native="build/ci/slime"
[[ -x "${native}" ]] || { echo "check-web-script: build the desktop first (${native})" >&2; exit 1; }

SLIME_WEB_PREFIX="$(bash scripts/setup-web-deps.sh | tail -1)"
export SLIME_WEB_PREFIX
jobs="$(nproc)"
((jobs > 8)) && jobs=8
cmake --preset web
cmake --build --preset web -j"${jobs}" --target slime

# Debian's emscripten output needs Debian's node modules and no experimental fetch under node.
out="$(mktemp -d)"
trap 'rm -rf "${out}"' EXIT
"${native}" script "${script}" --trace "${out}/native.jsonl"
NODE_PATH=/usr/share/nodejs node --no-experimental-fetch build/web/slime.js \
    script "${script}" --trace "${out}/web.jsonl"
if ! cmp -s "${out}/native.jsonl" "${out}/web.jsonl"; then
    echo "check-web-script: the web trace differs from the desktop one:" >&2
    diff "${out}/native.jsonl" "${out}/web.jsonl" | head -20 >&2
    exit 1
fi
echo "check-web-script: ${script} traces the same on the web build ($(wc -l <"${out}/web.jsonl") lines)"
