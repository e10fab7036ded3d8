#!/usr/bin/env bash
# The demo behind `make demo`: builds varnok.dll and the stand-in host, then, in the DNS sandbox
# with the two made-up blacklists of examples/zones, passes the sample messages to the plug-in
# and shows the header lines the mail client would add and the log the plug-in wrote.
# (--inside marks the second stage, the one the sandbox runs; anywhere else it refuses.)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

if [ "${1:-}" != --inside ]; then
    "$top/scripts/install.sh"
    echo "== build: varnok.dll and the stand-in host (win32 preset)"
    mkdir -p build
    log=build/demo-build.log
    # The build's chatter goes to a file; a newcomer sees it only when something breaks.
    if ! { cmake --preset win32 && cmake --build --preset win32 --target varnok varnok-host; } \
            > "$log" 2>&1; then
        cat "$log"
        echo "demo: the build failed (output above, also in $log)" >&2
        exit 1
    fi
    exec "$top/scripts/run-in-wine-sandbox.sh" --zones "$top/examples/zones" "$top/scripts/demo.sh" --inside
fi

# From here on we are in the sandbox: every lookup goes to the local rbldnsd.
. "$top/scripts/require-sandbox.sh" demo
host=$top/build/win32/tools/varnok-host.exe
plugin=$(mktemp -d /tmp/varnok-demo.XXXXXX)
trap 'rm -rf "$plugin"' EXIT
# A plug-in folder of its own, as the mail client's would be: the DLL, its zone list beside it.
cp build/win32/varnok.dll examples/varnok.rbl "$plugin/"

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

# The message files are given by name, relative to the host's working folder.
messages=()
for message in examples/messages/*.eml; do
    messages+=("$(basename "$message")")
done
cd examples/messages
status=0
wine "$host" --headers "Z:${plugin//\//\\}\\varnok.dll" "${messages[@]}" \
    > "$plugin/host.out" 2> "$plugin/host.err" || status=$?
if [ "$status" -ne 0 ] || ! grep -qx 'load: ok' "$plugin/host.out"; then
    echo "demo: the stand-in host failed (exit status $status); what it printed:" >&2
    cat "$plugin/host.out" "$plugin/host.err" >&2
    exit 1
fi

# The host prints "message: NAME", then "headers:" and the lines of the block, one a line.
in_headers=
while IFS= read -r line; do
    line=${line%$'\r'}
    case $line in
        "message: "*)
            name=${line#message: }
            subject=$(sed -n 's/^Subject: //p' "$name" | head -n 1 | tr -d '\r')
            echo
            echo "== $name  (Subject: $subject)"
            in_headers= ;;
        headers:)
            echo "The mail client adds these header lines:"
            in_headers=1 ;;
        "action: "* | "result: "* | "messages: "* | "unload: "* | "load: "* | "version-calls: "*)
            in_headers= ;;
        *)
            if [ -n "$in_headers" ]; then
                echo "  $line"
            fi ;;
    esac
done < "$plugin/host.out"

echo
echo "== varnok.log, written beside varnok.dll"
echo "One line per zone read from varnok.rbl, then one per address checked:"
tr -d '\r' < "$plugin/varnok.log" | sed 's/^/  /'

echo
echo "Next: 'make test' runs every test; README.md says how to install the plug-in."
