#!/usr/bin/env bash
# A year of mail through varnok-try: generated messages shaped like real mail (bench/
# mail_generator.py, from a seed) in a folder, 4 zones that list some of their senders, and a
# resolver stand-in that answers every query 20 ms late, as a public list over the internet
# does. Runs `varnok-try FOLDER` one by one (--parallel 1) and with the default, side by side,
# and prints each time against the serial floor (lookups x 20 ms) and the concurrent floor
# (distinct names x 20 ms / in flight); then the peak working set of a run over a mailbox of
# 20,000 messages. The window's dry run of the same folder, dropped on Varnok Setup.exe, is a
# row beside them. Prints figures and aims, never fails on a time; not part of `make test`.
# Everything runs in the DNS sandbox: no query leaves the machine.
#
# usage: bench/year-of-mail.sh [--quick] [--seed SEED]
#   --quick  50 messages and a mailbox of 2,000, for a run of under a minute
#            (the whole run: 500 messages, about 11,000 lookups one by one, some minutes)
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
    . "$top/scripts/require-sandbox.sh" year-of-mail
    shift
    exec env PYTHONDONTWRITEBYTECODE=1 python3 "$top/bench/year_of_mail.py" measure "$@"
fi

count=500
mailbox=20000
seed=2026
while [ $# -gt 0 ]; do
    case $1 in
    --quick) count=50 mailbox=2000; shift ;;
    --seed) [ $# -ge 2 ] || { echo "year-of-mail: --seed wants a value" >&2; exit 2; }
            seed=$2; shift 2 ;;
    *) echo "usage: bench/year-of-mail.sh [--quick] [--seed SEED]" >&2; exit 2 ;;
    esac
done

"$top/scripts/install.sh"
cd "$top"
mkdir -p build
log=$top/build/year-of-mail-build.log
{ cmake --preset win32 && cmake --build --preset win32 -j 4 --target varnok varnok-try varnok-peak \
      varnok-setup window-driver; } \
    > "$log" 2>&1 || { cat "$log"; exit 1; }

work=$(mktemp -d /tmp/varnok-year.XXXXXX)
trap 'rm -rf "$work"' EXIT
PYTHONDONTWRITEBYTECODE=1 python3 bench/year_of_mail.py prepare "$work" "$count" "$seed"
cp build/win32/varnok.dll build/win32/console/varnok-try.exe "$work/plugin/"
cp build/win32/bench/win/varnok-peak.exe build/win32/window/"Varnok Setup.exe" \
   build/win32/tests/window/window-driver.exe "$work/"

echo "$(wine --version) under Linux $(uname -r), $(nproc) cores; rbldnsd behind the resolver" \
     "stand-in in the DNS sandbox"
"$top/scripts/run-in-wine-sandbox.sh" --zones "$work/zones" "$0" --inside "$work" "$count" \
    "$seed" "$mailbox"
