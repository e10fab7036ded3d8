#!/usr/bin/env bash
# Runs the libFuzzer targets: fuzz/run.sh SECONDS [target...] (targets: header_scan
# scan_oracle zone_list zone_notes zone_list_edit; all by default). Builds the fuzz preset,
# runs each target for SECONDS on a working copy of its seed corpus under
# build/fuzz/run/<target>/, so the repo's corpus stays as it is.
#
# The working corpus is kept from run to run and grows; findings (crash-*, leak-*, timeout-*)
# are written to build/fuzz/run/<target>/findings/, emptied at the start of the target's run.
# Prints each target's executions and findings; exits 1 if any target found something.
set -euo pipefail

usage() { echo "usage: $0 SECONDS [header_scan|scan_oracle|zone_list|zone_notes|zone_list_edit ...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
seconds=$1
shift
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(header_scan scan_oracle zone_list zone_notes zone_list_edit)

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for target in "${targets[@]}"; do
    [ -d "fuzz/corpus/$target" ] || { echo "run.sh: no such target: $target" >&2; usage; }
done

mkdir -p build/fuzz
log=build/fuzz/build.log
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the fuzz build failed" >&2
    exit 1
fi

status=0
for target in "${targets[@]}"; do
    work=build/fuzz/run/$target
    mkdir -p "$work/corpus" "$work/findings"
    rm -f "$work/findings"/*
    cp fuzz/corpus/"$target"/* "$work/corpus/"
    before=$(find "$work/corpus" -type f | wc -l)

    # A run that ends other than by its time limit has found something; -timeout makes an
    # input that hangs one of the findings.
    rc=0
    "build/fuzz/fuzz/varnok_fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" \
        >"$work/log" 2>&1 || rc=$?

    after=$(find "$work/corpus" -type f | wc -l)
    executions=$(awk '/^stat::number_of_executed_units:/ { print $NF }' "$work/log")
    findings=$(find "$work/findings" -type f | sort)
    if [ "$rc" -eq 0 ] && [ -z "$findings" ]; then
        echo "$target: ${executions:-?} executions in ${seconds} s, corpus $before -> $after" \
             "inputs, no findings"
    else
        status=1
        echo "$target: FINDING after ${executions:-?} executions (exit $rc), log $work/log"
        grep -E '^(broken invariant|SUMMARY|==[0-9]+==ERROR)' "$work/log" | sed 's/^/    /' || true
        for f in $findings; do echo "    input: $f"; done
    fi
done
exit $status
