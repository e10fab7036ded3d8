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
    if [ -n "$fault" ]; then
        echo "FAIL: $label: $fault; it printed:"
        cat "$work/out" "$work/err"
        failures=$((failures + 1))
    else
        echo "ok: $label: $(cat "$work/err")"
    fi
}

no_marker=(env -u VARNOK_SANDBOX -u VARNOK_SANDBOX_STAGE)
marker=(env VARNOK_SANDBOX=1)
demo=("$top/scripts/demo.sh" --inside)
wine_sandbox=("$top/scripts/run-in-wine-sandbox.sh" --inside touch "$work/ran")
figures=("$top/bench/wine-figures.sh" --inside "$work/figures")

# The stages chosen by --inside: without the marker they must not go on.
refuses "demo.sh --inside, no marker" lo "${no_marker[@]}" "${demo[@]}"
refuses "run-in-wine-sandbox.sh --inside, no marker" lo "${no_marker[@]}" "${wine_sandbox[@]}"
refuses "wine-figures.sh --inside, no marker" lo "${no_marker[@]}" "${figures[@]}"

# Every inner stage, its marker set, in a namespace with a link besides lo. Without its marker
# dns-sandbox.sh and soak.sh make a sandbox first, so only this case is theirs.
refuses "demo.sh --inside, a second link" extra "${marker[@]}" "${demo[@]}"
refuses "run-in-wine-sandbox.sh --inside, a second link" extra "${marker[@]}" "${wine_sandbox[@]}"
refuses "wine-figures.sh --inside, a second link" extra "${marker[@]}" "${figures[@]}"
refuses "dns-sandbox.sh's inner stage, a second link" extra \
    env VARNOK_SANDBOX_STAGE=inside "$top/scripts/dns-sandbox.sh" touch "$work/ran"
refuses "soak.sh in the sandbox, a second link" extra \
    "${marker[@]}" "$top/tests/soak.sh" --messages 4000

[ "$failures" -eq 0 ] || { echo "$failures stages did not refuse"; exit 1; }
