#!/usr/bin/env bash
# Runs a command inside the DNS sandbox: a private network and mount namespace in which only
# the loopback interface exists, a local rbldnsd on 127.0.0.1:53 serves the test zones, the
# tests' resolver stand-in on 127.0.0.53:53 answers as a real resolver does (the served zones
# from rbldnsd, NXDOMAIN for any other name; tests/e2e/harness/dns_stand_in.py), and
# /etc/resolv.conf names the stand-in alone. No query made inside can leave the machine.
#
# usage: dns-sandbox.sh [--zones DIR] COMMAND [ARG...]
#   --zones DIR  serve every DIR/<zone>.ip4set file as the zone <zone> (default: tests/data)
# (--inside marks the second stage, the one that makes the sandbox in the new namespaces,
# marked VARNOK_SANDBOX=making; anywhere else it refuses.)
# Inside, the command finds:
#   VARNOK_SANDBOX=1
#   VARNOK_RESOLVER  the stand-in's address; a test that wants other answers starts a
#                    stand-in of its own that forwards to it, and points only its own runs
#                    at that one (tests/e2e/harness/own_resolver.py), never this sandbox's
#   TMPDIR           a private folder, gone when the sandbox ends
# The readiness wait asks for 127.0.0.2, the usual test entry, of the first zone that lists
# it; a zone without it (made to show a list that lacks it) is not asked.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" != --inside ]; then
    # A user who is not root gets root's powers inside a user namespace of its own.
    userns=()
    [ "$(id -u)" -eq 0 ] || userns=(--map-root-user)
    exec unshare --net --mount "${userns[@]}" env VARNOK_SANDBOX=making bash "$0" --inside "$@"
fi
shift
. "$top/scripts/require-sandbox.sh" dns-sandbox making

zones_dir=$top/tests/data
if [ "${1:-}" = --zones ]; then
    zones_dir=$(cd "$2" && pwd)
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: dns-sandbox.sh [--zones DIR] COMMAND [ARG...]" >&2; exit 2; }

mount --make-rprivate /
ip link set lo up

work=$(mktemp -d /tmp/varnok-sandbox.XXXXXX)
# rbldnsd drops root for a user of its own: its folder and data must be readable by anyone.
chmod 755 "$work"
zonespecs=()
zones=()
probe=
for file in "$zones_dir"/*.ip4set; do
    [ -e "$file" ] || continue
    zone=$(basename "$file" .ip4set)
    install -m 644 "$file" "$work/$zone.ip4set"
    zonespecs+=("$zone:ip4set:$zone.ip4set")
    zones+=(--zone "$zone")
    [ -n "$probe" ] || ! grep -qx '127\.0\.0\.2' "$file" || probe=2.0.0.127.$zone
done
[ ${#zonespecs[@]} -gt 0 ] || { echo "dns-sandbox: no *.ip4set zone files in $zones_dir" >&2; exit 2; }
[ -n "$probe" ] || { echo "dns-sandbox: no zone in $zones_dir lists 127.0.0.2" >&2; exit 2; }

rbldnsd_address=127.0.0.1
resolver_address=127.0.0.53
printf 'nameserver %s\noptions timeout:1 attempts:1\n' "$resolver_address" > "$work/resolv.conf"
chmod 644 "$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf

# Wine programs reach the network through the wineserver they talk to, so every Wine process
# here must use a server started here. Debian's Wine keeps the server's socket in
# $TMPDIR/wine-XXXXXX (the name recorded in the prefix), upstream Wine in /tmp/.wine-<uid> or
# /run/user/<uid>/wine: each of them becomes a private, empty folder inside the sandbox.
# No dot in its name: tests put modules without one in folders under it.
private_tmp=$(mktemp -d /tmp/varnok-sandbox-tmp-XXXXXX)
mount -t tmpfs -o mode=1777 tmpfs "$private_tmp"
export TMPDIR=$private_tmp
for dir in /tmp/wine-*/ "/tmp/.wine-$(id -u)/" "/run/user/$(id -u)/wine/"; do
    case $dir in /run/user/*) [ -d "/run/user/$(id -u)" ] || continue ;; esac
    case $dir in */wine-\*/) continue ;; esac
    mkdir -p "$dir"
    mount -t tmpfs -o mode=700 tmpfs "$dir"
done

rbldnsd_user=()
[ "$(stat -c %u /proc/self)" -eq 0 ] || rbldnsd_user=(-u root)
rbldnsd -n -q -b "$rbldnsd_address/53" -w "$work" "${rbldnsd_user[@]}" "${zonespecs[@]}" \
    > "$work/rbldnsd.log" 2>&1 &
rbldnsd_pid=$!
PYTHONDONTWRITEBYTECODE=1 python3 "$top/tests/e2e/harness/dns_stand_in.py" \
    --listen "$resolver_address" --upstream "$rbldnsd_address" "${zones[@]}" \
    < /dev/null > "$work/stand-in.log" 2>&1 &
stand_in_pid=$!

stop_servers() {
    kill "$rbldnsd_pid" "$stand_in_pid" 2>/dev/null || true
    wait "$rbldnsd_pid" "$stand_in_pid" 2>/dev/null || true
    rm -rf "$work"
    umount "$private_tmp" 2>/dev/null && rmdir "$private_tmp"
}
trap stop_servers EXIT

# Bounded readiness wait: up to 10 s for the probe entry to resolve, which it does only once
# both servers answer.
ready=
for _ in $(seq 1 50); do
    if getent hosts "$probe" > /dev/null; then
        ready=1
        break
    fi
    kill -0 "$rbldnsd_pid" 2>/dev/null && kill -0 "$stand_in_pid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$ready" ]; then
    echo "dns-sandbox: $probe did not resolve within 10 s; rbldnsd's output:" >&2
    cat "$work/rbldnsd.log" >&2
    echo "dns-sandbox: the resolver stand-in's output:" >&2
    cat "$work/stand-in.log" >&2
    exit 1
fi

export VARNOK_SANDBOX=1 VARNOK_RESOLVER="$resolver_address"
status=0
"$@" || status=$?
exit "$status"
