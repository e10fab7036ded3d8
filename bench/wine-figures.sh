#!/usr/bin/env bash
# Figures of the real varnok.dll under Wine: builds the DLL and the Windows benchmark, writes
# the zones and plug-in folders they need into a temporary folder, runs everything inside the
# DNS sandbox and prints the figures. No query leaves the machine.
#
# usage: bench/wine-figures.sh
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

# The Windows name of a Linux path under Wine's Z: drive.
winpath() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# The second stage, inside the sandbox: the benchmark's output goes through files, so that
# nothing waits for the Wine processes that inherit it.
if [ "${1:-}" = --inside ]; then
    . "$top/scripts/require-sandbox.sh" wine-figures
    work=$2
    bench=$top/build/win32/bench/win/varnok-wine-bench.exe
    run_bench() {
        local status=0
        wine "$bench" "$@" > "$work/out" 2> "$work/err" || status=$?
        tr -d '\r' < "$work/out"
        if [ "$status" -ne 0 ]; then
            tr -d '\r' < "$work/err" >&2
            echo "wine-figures: varnok-wine-bench $1 failed with status $status" >&2
            exit 1
        fi
    }

    echo "$(wine --version) under Linux $(uname -r), $(nproc) cores; rbldnsd on 127.0.0.1"
    echo
    echo "== 1. A whole check beside its bare lookups, in one process (medians)"
    run_bench overhead "$(winpath "$work/overhead")" 1x0 10x0 50x0 \
        1x1 1x5 5x5 10x5 10x20 25x20 50x20
    echo "   ratio: median check / median bare; over-us: check - bare; paired: 1 + over-us / bare;"
    echo "   no-log: the same, for a copy whose log cannot be opened; log-us/addr: (check - no-log)"
    echo "   per address; rest-us/ad: (no-log - bare) per address. A difference is the median of"
    echo "   the differences within one repeat, which a slow spell of the machine hardly moves."

    echo
    echo "== 2. Load of a 65,535-byte zone list of short names, and its first check"
    # One query by hand for each kind of zone, to say what the resolver gets back.
    python3 - <<'PY'
import socket, struct
names = {"0": "NOERROR", "2": "SERVFAIL", "3": "NXDOMAIN", "5": "REFUSED"}
for zone in ("z1.bl.test", "z1.nx.test"):
    name = "1.0.1.10." + zone
    query = struct.pack(">HHHHHH", 0x5642, 0x0100, 1, 0, 0, 0)
    query += b"".join(bytes([len(l)]) + l.encode() for l in name.split(".")) + b"\0"
    query += struct.pack(">HH", 1, 1)
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(2)
    s.sendto(query, ("127.0.0.1", 53))
    rcode = str(s.recv(512)[3] & 15)
    print("   rbldnsd answers %s for %s" % (names.get(rcode, "rcode " + rcode), name))
PY
    for kind in one bl nx; do
        case $kind in
        one) echo "-- for comparison, a zone list of one zone, z1.bench.test" ;;
        *) echo "-- zones zN.$kind.test" ;;
        esac
        run_bench load "$(winpath "$work/load-$kind/varnok.dll")" \
            "$(winpath "$work/load-$kind/varnok-nolog.dll")"
    done

    echo
    echo "== 3. Peak memory of one check over a message with no header end, one process a size"
    for mib in 1 10 100; do
        run_bench memory "$(winpath "$work/memory/varnok.dll")" "$mib"
    done
    exit 0
fi

"$top/scripts/install.sh"
cd "$top"
log=$top/build/wine-figures-build.log
mkdir -p build
{ cmake --preset win32 && cmake --build --preset win32 -j "$(nproc)" --target varnok varnok-wine-bench; } \
    > "$log" 2>&1 || { cat "$log"; exit 1; }
dll=$top/build/win32/varnok.dll

work=$(mktemp -d /tmp/varnok-figures.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The zones: zN.bench.test for N = 1 to 20, each listing every fourth of the messages'
# addresses 10.1.0.1 to 10.1.0.50, so some lookups hit and most miss; and bl.test, so that the
# names of the long zone list below fall in a zone that is served.
mkdir -p "$work/zones"
for n in $(seq 1 20); do
    {
        printf ':127.0.0.2:Listed in z%d.bench.test\n127.0.0.2\n' "$n"
        for a in $(seq 1 50); do
            [ $((a % 4)) -eq $((n % 4)) ] && printf '10.1.0.%d\n' "$a"
        done
    } > "$work/zones/z$n.bench.test.ip4set"
done
cp "$top/tests/data/bl.test.ip4set" "$work/zones/"

# plugin_folder DIR: the DLL as varnok.dll and as varnok-nolog.dll, whose log path is a
# folder, so that its open fails and the check runs without log writes. The zone list is
# written by the caller to varnok.rbl and copied for the other copy.
plugin_folder() {
    mkdir -p "$1/varnok-nolog.log"
    cp "$dll" "$1/varnok.dll"
    cp "$dll" "$1/varnok-nolog.dll"
}

for z in 0 1 5 20; do
    plugin_folder "$work/overhead/z$z"
    seq 1 "$z" | sed 's/.*/z&.bench.test/' > "$work/overhead/z$z/varnok.rbl"
    cp "$work/overhead/z$z/varnok.rbl" "$work/overhead/z$z/varnok-nolog.rbl"
done

# Exactly 65,535 bytes, the most a load reads: names zN.<suffix>, one a line, then a comment
# line that fills the rest.
big_zone_list() {
    awk -v suffix="$1" 'BEGIN {
        limit = 65535
        for (n = 1; ; n++) {
            line = "z" n "." suffix
            if (size + length(line) + 1 > limit - 2) break
            print line
            size += length(line) + 1
        }
        pad = "#"
        while (length(pad) < limit - size - 1) pad = pad "-"
        print pad
    }'
}
for kind in bl nx; do
    plugin_folder "$work/load-$kind"
    big_zone_list "$kind.test" > "$work/load-$kind/varnok.rbl"
    cp "$work/load-$kind/varnok.rbl" "$work/load-$kind/varnok-nolog.rbl"
done
plugin_folder "$work/load-one"
echo z1.bench.test | tee "$work/load-one/varnok-nolog.rbl" > "$work/load-one/varnok.rbl"

mkdir -p "$work/memory"
cp "$dll" "$work/memory/varnok.dll"
echo z1.bench.test > "$work/memory/varnok.rbl"

"$top/scripts/run-in-wine-sandbox.sh" --zones "$work/zones" "$0" --inside "$work"
