#!/usr/bin/env bash
# Which lists should I use, timed: varnok-try --good GOOD --spam SPAM over generated mail
# (bench/mail_generator.py, from a seed), 600 messages in two folders, 4 zones that list some
# of their senders, and a resolver stand-in that answers every query 20 ms late, as a public
# list over the internet does. Prints the comparison's time beside the serial floor (lookups x
# 20 ms) and the concurrent floor (distinct names x 20 ms / in flight), with the dry run of the
# same messages beside it; then the peak working set of a comparison of two mailboxes of
# 10,000 messages each, beside the dry run of one of 20,000. Prints figures and aims, never
# fails on a time; not part of `make test`. Everything runs in the DNS sandbox: no query
# leaves the machine.
#
# usage: bench/compare-lists.sh [--quick] [--seed SEED]
#   --quick  60 messages and mailboxes of 2,000 in all, for a run of under a minute
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --inside ]; then
    . "$top/scripts/require-sandbox.sh" compare-lists
    shift
    exec env PYTHONDONTWRITEBYTECODE=1 python3 "$top/bench/compare_lists.py" measure "$@"
fi

count=600
mailbox=20000
seed=2026
while [ $# -gt 0 ]; do
    case $1 in
    --quick) count=60 mailbox=2000; shift ;;
    --seed) [ $# -ge 2 ] || { echo "compare-lists: --seed wants a value" >&2; exit 2; }
            seed=$2; shift 2 ;;
    *) echo "usage: bench/compare-lists.sh [--quick] [--seed SEED]" >&2; exit 2 ;;
    esac
done

"$top/scripts/install.sh"
cd "$top"
mkdir -p build
log=$top/build/compare-lists-build.log
{ cmake --preset win32 && cmake --build --preset win32 -j 4 --target varnok varnok-try varnok-peak; } \
    > "$log" 2>&1 || { cat "$log"; exit 1; }

work=$(mktemp -d /tmp/varnok-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
PYTHONDONTWRITEBYTECODE=1 python3 bench/compare_lists.py prepare "$work" "$count" "$seed"
cp build/win32/varnok.dll build/win32/console/varnok-try.exe "$work/plugin/"
cp build/win32/bench/win/varnok-peak.exe "$work/"

echo "$(wine --version) under Linux $(uname -r), $(nproc) cores; rbldnsd behind the resolver" \
     "stand-in in the DNS sandbox"
"$top/scripts/run-in-wine-sandbox.sh" --zones "$work/zones" "$0" --inside "$work" "$count" \
    "$seed" "$mailbox"
