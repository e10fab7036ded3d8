#!/usr/bin/env bash
# Instructions per byte of the header scan, counted by callgrind: a figure that, unlike a
# time, is the same on every machine and every run. Builds the native driver, scans the 16
# realistic 5 KiB headers, the 64 KiB header and the 4 MiB unended text once each, collecting
# inside ScanForCount only.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=build/native
[ -f "$build/CMakeCache.txt" ] || cmake --preset native >/dev/null
cmake --build --preset native --target varnok_scan_count >/dev/null
driver=$build/bench/varnok_scan_count
out=$build/bench/callgrind
mkdir -p "$out"

aim_header=3.5     # instructions per header byte
aim_text=2.5       # instructions per byte of the unended text
status=0
for input in header5k header64k text4m; do
    # Only the scan is collected: generating the text is left out, so no baseline to subtract.
    valgrind --tool=callgrind --toggle-collect=ScanForCount \
        --callgrind-out-file="$out/$input.out" "$driver" "$input" >"$out/$input.txt" \
        2>"$out/$input.log" || { cat "$out/$input.log" "$out/$input.txt" >&2; exit 1; }
    read -r _ bytes _ addresses <"$out/$input.txt"
    instructions=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$input.out")
    awk -v input="$input" -v ir="$instructions" -v bytes="$bytes" -v found="$addresses" \
        'BEGIN { printf "%-9s %9d bytes %10d instructions %6.2f per byte (%d addresses)\n",
                 input, bytes, ir, ir / bytes, found }'
    case $input in header*) aim=$aim_header ;; *) aim=$aim_text ;; esac
    per_byte=$(awk -v ir="$instructions" -v b="$bytes" 'BEGIN { printf "%.2f", ir / b }')
    if ! awk -v v="$per_byte" -v aim="$aim" 'BEGIN { exit !(v <= aim) }'; then
        echo "  aim missed: $per_byte per byte, aim $aim; see callgrind_annotate $out/$input.out"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "aims met: at most $aim_header per header byte, $aim_text per text byte"
exit 0
