#!/usr/bin/env bash
# Builds everything with sanitizers (the `ci` preset) and runs the whole test suite, then the
# web build's checks (scripts/check-web.sh: the WebAssembly runner plays every input script as
# the desktop does). SLIME_WEB=0 leaves the web checks out, for a quick run while working;
# SLIME_BENCH=1 additionally builds the optimised benchmarks (build/release/slime_bench).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs="$(nproc)"

cmake --preset ci
cmake --build --preset ci -j"${jobs}"

# Tests that open a window need a display; give them a virtual one when there is none.
ctest_cmd=(ctest --preset ci -j"${jobs}")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    ctest_cmd=(xvfb-run -a -s "-screen 0 1280x720x24" "${ctest_cmd[@]}")
fi
"${ctest_cmd[@]}"

if [[ "${SLIME_WEB:-1}" != "0" ]]; then
    bash scripts/check-web.sh
fi

if [[ "${SLIME_BENCH:-0}" != "0" ]]; then
    cmake --preset release
    cmake --build --preset release -j"${jobs}" --target slime_bench
    echo "benchmarks built: build/release/slime_bench"
fi
