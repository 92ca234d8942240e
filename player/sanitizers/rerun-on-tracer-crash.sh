#!/usr/bin/env bash
# Runs a test command of a sanitizer build, and runs it once more when the only fault was the
# leak checker's own tracer crashing at exit ("Tracer caught signal 11" in ScanRangeForPointers:
# a fault of the sanitizer runtime, seen about once in a few hundred processes, after the test
# itself had passed). Any other failure, a real leak report included, stands as it is.
set -uo pipefail

err="$(mktemp)"
trap 'rm -f "$err"' EXIT

for attempt in 1 2; do
    "$@" 2>"$err"
    code=$?
    cat "$err" >&2
    if [[ $code -ne 0 && $attempt -eq 1 ]] &&
        grep -q "Tracer caught signal" "$err" &&
        grep -q "LeakSanitizer has encountered a fatal error" "$err" &&
        ! grep -q -e "ERROR: AddressSanitizer" -e "runtime error:" \
            -e "ERROR: LeakSanitizer: detected memory leaks" "$err"; then
        echo "note: the leak checker's tracer crashed at exit; running the test once more" >&2
        continue
    fi
    exit "$code"
done
