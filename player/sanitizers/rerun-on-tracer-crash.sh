#!/usr/bin/env bash
# Runs a test command of a sanitizer build, and runs it again when the only fault was the leak
# checker's own tracer crashing at exit ("Tracer caught signal 11" in ScanRangeForPointers: a
# fault of the sanitizer runtime, after the test itself had passed). Its cause, a bogus record
# of a dynamic thread-local block, is switched off in SanitizerDefaults.cpp; this stays as a
# guard, since the crash came in bursts that could hit one test several times running: after
# three such crashes the test runs once more without the leak check, and says so. Any other
# failure, a real leak report included, stands as it is.
set -uo pipefail

err="$(mktemp)"
trap 'rm -f "$err"' EXIT

tracer_crash_only() {
    grep -q "Tracer caught signal" "$err" &&
        grep -q "LeakSanitizer has encountered a fatal error" "$err" &&
        ! grep -q -e "ERROR: AddressSanitizer" -e "runtime error:" \
            -e "ERROR: LeakSanitizer: detected memory leaks" "$err"
}

for attempt in 1 2 3; do
    "$@" 2>"$err"
    code=$?
    cat "$err" >&2
    if [[ $code -eq 0 ]] || ! tracer_crash_only; then
        exit "$code"
    fi
    echo "note: the leak checker's tracer crashed at exit (attempt $attempt)" >&2
done

echo "note: running once more without the leak check; address and undefined-behaviour checks stay" >&2
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@"
