#!/usr/bin/env bash
# Runs a command in the DNS sandbox with the project's Wine prefix ready and a persistent
# wineserver started there, its output sent away so that nobody reading a Wine program's
# output waits for Wine's service processes. Stops the server afterwards.
#
# usage: run-in-wine-sandbox.sh [--zones DIR] COMMAND [ARG...]
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --inside ]; then
    zones=()
    if [ "${1:-}" = --zones ]; then
        zones=(--zones "$2")
        shift 2
    fi
    exec "$top/scripts/dns-sandbox.sh" "${zones[@]}" "$0" --inside "$@"
fi
shift
. "$top/scripts/require-sandbox.sh" run-in-wine-sandbox

. "$top/scripts/wine-env.sh"
"$top/scripts/wine-prefix.sh"
wineserver -p < /dev/null > /dev/null 2>&1
# The first Wine program starts Wine's service processes, and they keep its standard output
# while the server runs: start them here with it sent away, or the first program read through
# a pipe (ctest listing a test program's tests, say) waits on them until its timeout.
wine cmd /c exit < /dev/null > /dev/null 2>&1 || true
status=0
"$@" || status=$?
wineserver -k 2>/dev/null || true
exit "$status"
