#!/usr/bin/env bash
# The demo behind `make demo`: builds varnok.dll and varnok-try, the users' tool, then, in the
# DNS sandbox with the two made-up blacklists of examples/zones, runs the two commands a user
# runs before installing: the zone list doctor, and a dry run of the sample messages that shows
# the header lines the mail client would add, why, and the log the plug-in wrote.
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

if [ "${1:-}" != --inside ]; then
    "$top/scripts/install.sh"
    echo "== build: varnok.dll and varnok-try (win32 preset)"
    mkdir -p build
    log=build/demo-build.log
    # The build's chatter goes to a file; a newcomer sees it only when something breaks.
    if ! { cmake --preset win32 && cmake --build --preset win32 --target varnok varnok-try; } \
            > "$log" 2>&1; then
        cat "$log"
        echo "demo: the build failed (output above, also in $log)" >&2
        exit 1
    fi
    exec "$top/scripts/run-in-wine-sandbox.sh" --zones "$top/examples/zones" "$top/scripts/demo.sh" --inside
fi

# From here on we are in the sandbox: every lookup goes to the local rbldnsd.
. "$top/scripts/require-sandbox.sh" demo
plugin=$(mktemp -d /tmp/varnok-demo.XXXXXX)
trap 'rm -rf "$plugin"' EXIT
# The folder a user unpacks the release into: the DLL, its zone list, varnok-try beside them.
cp build/win32/varnok.dll build/win32/console/varnok-try.exe examples/varnok.rbl "$plugin/"

echo
echo "== the setup"
echo "Two made-up blacklists, served by a DNS server that only this demo can reach, and"
echo "named in varnok.rbl, the plug-in's zone list:"
for zone in $(grep -v '^#' examples/varnok.rbl); do
    # The listed addresses: not the comments, the default answer or the test entry.
    listed=$(grep -v -e '^#' -e '^:' -e '^127\.0\.0\.2$' "examples/zones/$zone.ip4set" | paste -sd ' ')
    printf '  %-16s lists %s\n' "$zone" "$listed"
done
echo "Three saved messages:"
echo "  clean.eml   from a relay that is not listed; its body names a listed address,"
echo "              which does not count: only the message header is read"
echo "  listed.eml  sent through a listed relay"
echo "  relays.eml  passed three relays: one listed in both zones, one in one, one in neither"

# try WHAT ARG...: runs varnok-try ARG... in the messages' folder, under a heading that gives
# the command and a line that says WHAT it shows. Anything but exit status 0 is a fault of the
# demo. The output goes through a file, so that nothing waits for the Wine processes that
# inherit it.
try() {
    local what=$1 status=0
    shift
    echo
    echo "== varnok-try $*"
    echo "$what"
    (cd examples/messages && wine "$plugin/varnok-try.exe" "$@") \
        > "$plugin/try.out" 2> "$plugin/try.err" || status=$?
    tr -d '\r' < "$plugin/try.out"
    if [ "$status" -ne 0 ]; then
        tr -d '\r' < "$plugin/try.err" >&2
        echo "demo: varnok-try $* ended with exit status $status" >&2
        exit 1
    fi
}

try "The zone list read as the plug-in reads it, then each list asked for its test entries:" \
    --zones
try "Each message as the plug-in sees it, the header lines the mail client would add (an
answer line under each hit), then the log the plug-in wrote beside its DLL:" \
    --log clean.eml listed.eml relays.eml

echo
echo "Next: 'make test' runs every test; README.md says how to install the plug-in."
