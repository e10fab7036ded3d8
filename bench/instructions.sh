#!/usr/bin/env bash
# Instructions per byte of the header scan, counted by callgrind: a figure that, unlike a
# time, is the same on every machine and every run. Builds the native driver and runs it on
# each of its inputs (the 16 realistic 5 KiB headers, 512 distinct ones, the 64 KiB header and
# the 4 MiB unended text; `varnok_scan_count --list` names them) twice, collecting inside
# ScanForCount once and inside TableScanForCount, the scan it replaced, once. Prints a line an
# input, both figures side by side. Exits 1, after every input has been counted, when the scan
# misses its aim on one.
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

# count INPUT FUNCTION: the instructions executed inside FUNCTION over the input; leaves the
# driver's "bytes N addresses N" line in $out/INPUT.txt. Only the scan is collected: generating
# the text is left out, so there is no baseline to subtract.
count() {
    local input=$1 function=$2
    local file=$out/$input.$function
    valgrind --tool=callgrind --toggle-collect="$function" --callgrind-out-file="$file.out" \
        "$driver" "$input" >"$out/$input.txt" 2>"$file.log" \
        || { cat "$file.log" "$out/$input.txt" >&2; exit 1; }
    awk '/^(summary|totals):/ { print $2; exit }' "$file.out"
}

status=0
printf '%-10s %9s %9s %7s %7s\n' input bytes addresses table scan
for input in $("$driver" --list); do
    table=$(count "$input" TableScanForCount)
    scan=$(count "$input" ScanForCount)
    read -r _ bytes _ addresses <"$out/$input.txt"
    read -r table_per_byte per_byte < <(awk -v t="$table" -v s="$scan" -v b="$bytes" \
        'BEGIN { printf "%.2f %.2f\n", t / b, s / b }')
    printf '%-10s %9d %9d %7s %7s  (instructions per byte; %d and %d in all)\n' "$input" \
        "$bytes" "$addresses" "$table_per_byte" "$per_byte" "$table" "$scan"
    case $input in text4m) aim=$aim_text ;; *) aim=$aim_header ;; esac    # no header end
    if ! awk -v v="$per_byte" -v aim="$aim" 'BEGIN { exit !(v <= aim) }'; then
        echo "  aim missed: $per_byte per byte, aim $aim;" \
             "see callgrind_annotate $out/$input.ScanForCount.out"
        status=1
    fi
done
if [ "$status" -ne 0 ]; then
    echo "instructions.sh: the scan missed an aim (at most $aim_header instructions per" \
         "header byte, $aim_text per text byte): see above" >&2
    exit 1
fi
echo "aims met: at most $aim_header instructions per header byte, $aim_text per text byte"
