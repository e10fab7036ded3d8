#!/usr/bin/env bash
# Soak run of the real varnok.dll: many messages through one load in the stand-in host, in the
# DNS sandbox. Prints the host's memory and handles from the first thousand messages to the
# last, says whether they stay flat, and checks the log entry by entry.
#
# usage: tests/soak.sh [--messages N] [--big-header MIB]
#   --messages N      messages through the one load, a multiple of 4 (default 100000)
#   --big-header MIB  then a message of MIB MiB of header lines with one listed address at its
#                     end: the time of its check and the peak memory with and without it
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${VARNOK_SANDBOX:-}" != 1 ]; then
    exec "$top/scripts/run-in-wine-sandbox.sh" "$top/tests/soak.sh" "$@"
fi
. "$top/scripts/require-sandbox.sh" soak

messages=100000
big_mib=
while [ $# -gt 0 ]; do
    case $1 in
        --messages) messages=$2; shift 2 ;;
        --big-header) big_mib=$2; shift 2 ;;
        *) echo "usage: tests/soak.sh [--messages N] [--big-header MIB]" >&2; exit 2 ;;
    esac
done
if [ $((messages % 4)) -ne 0 ] || [ "$messages" -lt 4000 ]; then
    echo "soak: --messages must be a multiple of 4, at least 4000" >&2
    exit 2
fi

host=$top/build/win32/tools/varnok-host.exe
dll=$top/build/win32/varnok.dll
for file in "$host" "$dll"; do
    [ -f "$file" ] || { echo "soak: no $file: cmake --build --preset win32 first" >&2; exit 2; }
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/varnok-soak-XXXXXX")
trap 'rm -rf "$folder"' EXIT
winpath() { printf 'Z:%s' "${1//\//\\}"; }

cp "$dll" "$folder/varnok.dll"
printf 'bl.test\nbl2.test\n' > "$folder/varnok.rbl"
# Four kinds of message: listed in both zones, not listed, no address, listed in one zone.
printf 'Received: from a ([127.0.0.2])\r\nReceived: from b ([10.20.30.40])\r\n\r\nbody\r\n' \
    > "$folder/1-listed.eml"
printf 'Received: from c ([192.0.2.99])\r\nSubject: not listed\r\n\r\n' > "$folder/2-clean.eml"
printf 'Subject: no address\r\n\r\n10.20.30.40 in the body\r\n' > "$folder/3-none.eml"
printf 'Received: [203.0.113.7]\r\n\r\n' > "$folder/4-one-zone.eml"
kinds=("$folder"/[1-4]-*.eml)
wkinds=()
for file in "${kinds[@]}"; do wkinds+=("$(winpath "$file")"); done

repeat=$((messages / 4))
echo "soak: $messages messages ($repeat x 4 kinds) through one load of varnok.dll, zones bl.test bl2.test"
start=$(date +%s.%N)
status=0
wine "$host" --repeat "$repeat" --quiet --stats 1000 "$(winpath "$folder/varnok.dll")" \
    "${wkinds[@]}" > "$folder/host.out" 2> "$folder/host.err" || status=$?
end=$(date +%s.%N)
echo "soak: host exit status $status, $(grep -c '^stats: ' "$folder/host.out") stats lines"

# The figures and the log, checked by one small program.
python3 - "$folder" "$start" "$end" "$repeat" "$status" <<'EOF'
import datetime, re, sys

folder, start, end, repeat, status = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
faults = []
if status != 0:
    faults.append("host exit status %d" % status)
output = open(folder + "/host.out", encoding="latin-1").read()
for line in ("load: ok", "messages: %d" % (4 * repeat), "unload: ok"):
    if line not in output.split("\n"):
        faults.append("no %r in the host's output" % line)
seconds = end - start
print("soak: %.1f s, %.0f messages/s" % (seconds, 4 * repeat / seconds))

# Memory and handles after each thousand calls: a few rows, then first against last.
stats = [tuple(map(int, m)) for m in re.findall(
    r"^stats: calls=(\d+) working-set-kib=(\d+) private-kib=(\d+) handles=(\d+)", output, re.M)]
if len(stats) != 4 * repeat // 1000:
    faults.append("got %d stats lines, want %d" % (len(stats), 4 * repeat // 1000))
if stats:
    print("%10s %16s %12s %8s" % ("calls", "working-set-kib", "private-kib", "handles"))
    step = max(1, len(stats) // 10)
    for row in stats[::step] + ([stats[-1]] if (len(stats) - 1) % step else []):
        print("%10d %16d %12d %8d" % row)
    # Flat: at most one heap step (256 KiB) from the first thousand to the last, none in the
    # second half, where a leak of a few bytes a message would still show, and no new handle.
    first, middle, last = stats[0], stats[len(stats) // 2], stats[-1]
    grown, late = last[2] - first[2], last[2] - middle[2]
    flat = grown <= 256 and late <= 64 and last[3] <= first[3]
    print("soak: after %d calls private %d KiB, handles %d; after %d calls private %d KiB, "
          "handles %d: %+d KiB, %+d KiB since call %d; %s"
          % (first[0], first[2], first[3], last[0], last[2], last[3], grown, late, middle[0],
             "flat" if flat else "NOT flat"))
    if not flat:
        faults.append("memory or handles grew")

# The log: the zones at load, then per run of the four messages one entry per address.
data = open(folder + "/varnok.log", "rb").read()
entries = re.findall(rb"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d )([^\r\n]*)\r\n", data)
if sum(20 + len(text) + 2 for _, text in entries) != len(data):
    faults.append("the log holds bytes that are no entry")
texts = [text for _, text in entries]
want = [b"RBL: bl.test", b"RBL: bl2.test"] + [
    b"check: 127.0.0.2", b"check: 10.20.30.40", b"check: 192.0.2.99", b"check: 203.0.113.7"] * repeat
rbl = sum(t.startswith(b"RBL: ") for t in texts)
checks = sum(t.startswith(b"check: ") for t in texts)
print("soak: log %d bytes, %d RBL entries, %d check entries (want 2 and %d)"
      % (len(data), rbl, checks, 4 * repeat))
if texts != want:
    wrong = next((i for i, (g, w) in enumerate(zip(texts, want)) if g != w), min(len(texts), len(want)))
    faults.append("log entry %d: got %r, want %r (of %d, want %d)" % (
        wrong, texts[wrong] if wrong < len(texts) else None,
        want[wrong] if wrong < len(want) else None, len(texts), len(want)))
stamps = [datetime.datetime.strptime(s.decode(), "%Y/%m/%d %H:%M:%S ") for s, _ in entries]
if stamps:
    earliest = datetime.datetime.fromtimestamp(int(start) - 1)
    latest = datetime.datetime.fromtimestamp(int(end) + 1)
    ordered = all(a <= b for a, b in zip(stamps, stamps[1:]))
    inside = earliest <= stamps[0] and stamps[-1] <= latest
    print("soak: stamps %s to %s, %s, %s the run" % (stamps[0], stamps[-1],
          "in order" if ordered else "OUT OF ORDER", "within" if inside else "NOT within"))
    if not ordered or not inside:
        faults.append("log stamps out of order or outside the run")

for fault in faults:
    print("soak: FAULT: " + fault)
print("soak: " + ("ok" if not faults else "%d faults" % len(faults)))
sys.exit(1 if faults else 0)
EOF

[ -n "$big_mib" ] || exit 0

# One message whose header is big_mib MiB of lines with no address (short digit runs only),
# then one listed address, the empty line and a body. The host runs on it twice: loaded with no
# call, and with three calls; the peak resident memory of each and the time the calls add.
python3 - "$folder" "$big_mib" "$host" "$(winpath "$folder/varnok.dll")" \
    "$(winpath "$folder/big.eml")" <<'EOF'
import os, re, subprocess, sys, time
folder, mib, host, dll, message = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]

line = b"X-Filler: 22 Dec 2026 16:04:05 +0000 id 1234567 abcdefghijklmnopqrstuvwxyz\r\n"
count = mib * 1024 * 1024 // len(line)
with open(folder + "/big.eml", "wb") as f:
    for _ in range(count // 1024):
        f.write(line * 1024)
    f.write(line * (count % 1024))
    f.write(b"Received: from z ([127.0.0.2])\r\n\r\nbody 10.20.30.40\r\n")
print("soak: a message of %d bytes, %d MiB of header lines, one address at its end"
      % (os.path.getsize(folder + "/big.eml"), mib))

def run(calls):
    """The host's output, its exit status, its peak resident KiB and its seconds."""
    with open(folder + "/big.%d" % calls, "w+b") as out:
        start = time.monotonic()
        proc = subprocess.Popen(["wine", host, "--repeat", str(calls), "--stats", "1", dll, message],
                                stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.monotonic() - start
        out.seek(0)
        return out.read().decode("latin-1"), os.waitstatus_to_exitcode(status), usage.ru_maxrss, seconds

_, status0, peak0, seconds0 = run(0)
out, status3, peak3, seconds3 = run(3)
print("soak: big header: a check takes %.2f s; peak resident %d KiB with three calls, %d KiB "
      "loaded without a call (%+d KiB)" % ((seconds3 - seconds0) / 3, peak3, peak0, peak3 - peak0))
for stats in re.findall(r"^stats: .*$", out, re.M):
    print("soak: big header: " + stats)

faults = []
if (status0, status3) != (0, 0):
    faults.append("host exit status %d and %d" % (status0, status3))
blocks = re.findall(r"^block: (.*)$", out, re.M)
want = (r"X-Varnok-Hit: 2.0.0.127.bl.test\r\nX-Varnok-Hit: 2.0.0.127.bl2.test\r\n"
        r"X-Varnok-HitCount: 2\r\nX-Varnok-HitFlag: 1")
if blocks != [want] * 3:
    faults.append("blocks: got %r, want 3 x %r" % (blocks, want))
checks = re.findall(rb"check: [^\r]*", open(folder + "/varnok.log", "rb").read())
if checks != [b"check: 127.0.0.2"] * 3:
    faults.append("check entries: got %r, want 3 x check: 127.0.0.2" % checks[:5])
for fault in faults:
    print("soak: FAULT: " + fault)
print("soak: big header " + ("ok" if not faults else "%d faults" % len(faults)))
sys.exit(1 if faults else 0)
EOF
