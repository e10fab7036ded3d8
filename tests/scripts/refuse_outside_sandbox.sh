#!/usr/bin/env bash
# Runs the inner stage of every script, the part that must run in the DNS sandbox, where it
# must refuse: without the sandbox's marker, and in a network namespace that holds a link
# besides lo. Each stage must exit with status 2, print nothing on its standard output and
# one line on its standard error saying that it refuses, and run nothing.
#
# This test itself runs inside the sandbox, and never runs a stage in its own namespace: each
# stage runs in a fresh network and mount namespace nested in the one it is in, with lo alone
# (so that only the marker can refuse) or with one more link that is down, has no address and
# leads nowhere. Were a guard broken, nothing the stage did could reach a network, mount over
# the sandbox's files or touch the project's Wine prefix and server.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-refuse-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/figures"
# A stage that got past its guard would make a prefix here, not use the project's.
export WINEPREFIX=$work/wineprefix

userns=()
[ "$(id -u)" -eq 0 ] || userns=(--map-root-user)

# in_namespace LINKS COMMAND...: runs COMMAND in a fresh network and mount namespace that has
# lo alone (LINKS=lo) or lo and one more link (LINKS=extra). Not every kernel has the dummy
# link type; an empty bridge leads nowhere just the same.
in_namespace() {
    unshare --net --mount "${userns[@]}" bash -c '
        if [ "$1" = extra ]; then
            ip link add varnok-extra type dummy 2> /dev/null ||
                ip link add varnok-extra type bridge ||
                { echo "cannot add a second link to a fresh namespace" >&2; exit 3; }
        fi
        shift
        exec "$@"' in_namespace "$@"
}

failures=0
# report LABEL FAULT SAID: a FAIL line with the fault and all the stage printed when FAULT is
# set, counted in failures; else an ok line with SAID, the refusal it printed.
report() {
    if [ -n "$2" ]; then
        echo "FAIL: $1: $2; it printed:"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: $1: $3"
    fi
}

# refuses LABEL LINKS COMMAND...: COMMAND must refuse as described above.
refuses() {
    local label=$1 links=$2 status=0
    shift 2
    rm -f "$work/ran"
    in_namespace "$links" timeout 60 "$@" > "$work/out" 2> "$work/err" < /dev/null || status=$?
    local fault=
    if [ "$status" -ne 2 ]; then
        fault="exit status $status, want 2"
    elif [ -s "$work/out" ]; then
        fault="it printed on its standard output"
    elif [ "$(wc -l < "$work/err")" -ne 1 ] ||
         ! grep -q ': refusing to go on outside the DNS sandbox: ' "$work/err"; then
        fault="its standard error is not one line of refusal"
    elif [ -e "$work/ran" ]; then
        fault="it ran its command"
    fi
    report "$label" "$fault" "$(cat "$work/err")"
}

no_marker=(env -u VARNOK_SANDBOX)
marker=(env VARNOK_SANDBOX=1)
making=(env VARNOK_SANDBOX=making)
demo=("$top/scripts/demo.sh" --inside)
wine_sandbox=("$top/scripts/run-in-wine-sandbox.sh" --inside touch "$work/ran")
figures=("$top/bench/wine-figures.sh" --inside "$work/figures")
dns_sandbox=("$top/scripts/dns-sandbox.sh" --inside touch "$work/ran")
soak=("$top/tests/soak.sh" --inside --messages 4000)
year=("$top/bench/year-of-mail.sh" --inside "$work/figures" 50 2026 2000)
compare=("$top/bench/compare-lists.sh" --inside "$work/figures" 60 2026 2000)
# The resolver stand-in that dns-sandbox.sh's inner stage starts, marked as that stage is.
stand_in=(env PYTHONDONTWRITEBYTECODE=1 python3 "$top/tests/e2e/harness/dns_stand_in.py"
          --listen 127.0.0.53 --upstream 127.0.0.1 --zone bl.test)

# Every inner stage without its marker, in a namespace with lo alone: only the marker refuses.
refuses "demo.sh --inside, no marker" lo "${no_marker[@]}" "${demo[@]}"
refuses "run-in-wine-sandbox.sh --inside, no marker" lo "${no_marker[@]}" "${wine_sandbox[@]}"
refuses "wine-figures.sh --inside, no marker" lo "${no_marker[@]}" "${figures[@]}"
refuses "dns-sandbox.sh --inside, no marker" lo "${no_marker[@]}" "${dns_sandbox[@]}"
refuses "soak.sh --inside, no marker" lo "${no_marker[@]}" "${soak[@]}"
refuses "year-of-mail.sh --inside, no marker" lo "${no_marker[@]}" "${year[@]}"
refuses "compare-lists.sh --inside, no marker" lo "${no_marker[@]}" "${compare[@]}"
refuses "the resolver stand-in, no marker" lo "${no_marker[@]}" "${stand_in[@]}"
# The stage that makes a sandbox never makes one over a sandbox that is ready.
refuses "dns-sandbox.sh --inside, a ready sandbox's marker" lo "${marker[@]}" "${dns_sandbox[@]}"

# Every inner stage, its marker set, in a namespace with a link besides lo.
refuses "demo.sh --inside, a second link" extra "${marker[@]}" "${demo[@]}"
refuses "run-in-wine-sandbox.sh --inside, a second link" extra "${marker[@]}" "${wine_sandbox[@]}"
refuses "wine-figures.sh --inside, a second link" extra "${marker[@]}" "${figures[@]}"
refuses "dns-sandbox.sh --inside, a second link" extra "${making[@]}" "${dns_sandbox[@]}"
refuses "soak.sh --inside, a second link" extra "${marker[@]}" "${soak[@]}"
refuses "year-of-mail.sh --inside, a second link" extra "${marker[@]}" "${year[@]}"
refuses "compare-lists.sh --inside, a second link" extra "${marker[@]}" "${compare[@]}"
refuses "the resolver stand-in, a second link" extra "${making[@]}" "${stand_in[@]}"

# The end-to-end tests' harness keeps the same guard: an e2e test file run outside, with the
# programs it names in place, must fail on the guard's refusal before any Wine program runs
# (a Wine program would make the prefix named above).
harness_refusal='end-to-end tests: refusing to go on outside the DNS sandbox: '
harness_refuses() {
    local label=$1 links=$2 status=0
    shift 2
    in_namespace "$links" "$@" env VARNOK_DLL="$work/varnok.dll" VARNOK_HOST_DIR="$work" \
        VARNOK_TRY_DIR="$work" PYTHONDONTWRITEBYTECODE=1 timeout 60 bash -c \
        'cd "$0/tests/e2e" && exec python3 -m unittest test_check' "$top" \
        > "$work/out" 2> "$work/err" < /dev/null || status=$?
    local fault=
    if [ "$status" -eq 0 ]; then
        fault="exit status 0"
    elif ! grep -q "$harness_refusal" "$work/err"; then
        fault="no refusal of the guard's"
    elif [ -e "$WINEPREFIX" ]; then
        fault="a Wine program ran"
    fi
    # No refusal found is a fault already: the grep's status then matters to nobody.
    report "$label" "$fault" "$(grep -m1 -o "$harness_refusal.*" "$work/err" || true)"
}
touch "$work/varnok.dll"
harness_refuses "the e2e harness, no marker" lo "${no_marker[@]}"
harness_refuses "the e2e harness, a second link" extra "${marker[@]}"

[ "$failures" -eq 0 ] || { echo "$failures stages did not refuse"; exit 1; }
