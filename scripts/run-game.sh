#!/usr/bin/env bash
# Builds the optimised game and opens it at the selection screen. Without a display it says so
# and plays every activity headlessly instead, writing a picture of each stage. Any arguments go
# to the `slime` executable instead (e.g. `play --scene RollSlime`, `autoplay RollSlime`).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

cmake --preset release
cmake --build --preset release -j"$(nproc)" --target slime

if [[ $# -gt 0 ]]; then
    exec build/release/slime "$@"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec build/release/slime play
fi

shots=build/autoplay
echo "There is no display here, so the game cannot open its window."
echo "Playing every activity headlessly instead; pictures of each stage go to $(pwd)/${shots}"
echo "(to see the window on a machine without a screen: xvfb-run -a bash scripts/run-game.sh play)"
rm -rf "${shots}"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/slime autoplay all --out "${shots}"
echo "Screenshots: $(pwd)/${shots}"
