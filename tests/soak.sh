#!/usr/bin/env bash
# Soak run of the real varnok.dll: many messages through one load in the stand-in host, in the
# DNS sandbox. Prints the host's memory and handles from the first thousand messages to the
# last, says whether they stay flat, and checks the log entry by entry.
#
# usage: tests/soak.sh [--messages N] [--big-header MIB]
#   --messages N      messages through the one load, a multiple of 4 (default 100000)
#   --big-header MIB  then a message of MIB MiB of header lines with one listed address at its
#                     end: the time of its check and the peak memory with and without it
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" != --inside ]; then
    exec "$top/scripts/run-in-wine-sandbox.sh" "$top/tests/soak.sh" --inside "$@"
fi
shift
. "$top/scripts/require-sandbox.sh" soak

messages=100000
big_mib=
while [ $# -gt 0 ]; do
    case $1 in
        --messages) messages=$2; shift 2 ;;
        --big-header) big_mib=$2; shift 2 ;;
        *) echo "usage: tests/soak.sh [--messages N] [--big-header MIB]" >&2; exit 2 ;;
    esac
done
if [ $((messages % 4)) -ne 0 ] || [ "$messages" -lt 4000 ]; then
    echo "soak: --messages must be a multiple of 4, at least 4000" >&2
    exit 2
fi

host=$top/build/win32/tests/rig/varnok-host.exe
dll=$top/build/win32/varnok.dll
for file in "$host" "$dll"; do
    [ -f "$file" ] || { echo "soak: no $file: cmake --build --preset win32 first" >&2; exit 2; }
done

# The run and its checks, written with the end-to-end tests' harness.
export VARNOK_DLL=$dll VARNOK_HOST_DIR=$(dirname "$host") PYTHONDONTWRITEBYTECODE=1
export PYTHONPATH=$top/tests/e2e
exec python3 "$top/tests/soak.py" "$messages" ${big_mib:+"$big_mib"}
