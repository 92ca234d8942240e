#!/usr/bin/env bash
# Builds the optimised player and runs it. With no arguments it plays the example script
# headlessly and writes a trace and a final-state dump; any arguments go to the player instead.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

cmake --preset release
cmake --build --preset release -j"$(nproc)" --target slime

if [[ $# -gt 0 ]]; then
    exec build/release/slime "$@"
fi

trace=build/example-trace.jsonl
dump=build/example-dump.json
build/release/slime script assets/scripts/example.json --trace "${trace}" --dump "${dump}"
echo "trace: $(pwd)/${trace}"
echo "dump:  $(pwd)/${dump}"
