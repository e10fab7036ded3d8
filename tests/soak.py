"""The soak run's program, started by tests/soak.sh in the DNS sandbox (no test of its own):
many messages through one load of the real varnok.dll in the stand-in host, the memory and
handles from the first thousand messages to the last, and the log entry by entry; then, if
asked, one message with a huge header. It runs and reads the host through the end-to-end
tests' harness (tests/e2e/harness, on its PYTHONPATH).

usage: python3 tests/soak.py MESSAGES [BIG_HEADER_MIB]   (VARNOK_DLL and VARNOK_HOST_DIR set)
"""
import datetime
import os
import re
import subprocess
import sys
import time

import harness

ZONES = "bl.test\nbl2.test\n"

# Four kinds of message: listed in both zones, not listed, no address, listed in one zone.
KINDS = [
    ("1-listed.eml",
     b"Received: from a ([127.0.0.2])\r\nReceived: from b ([10.20.30.40])\r\n\r\nbody\r\n"),
    ("2-clean.eml", b"Received: from c ([192.0.2.99])\r\nSubject: not listed\r\n\r\n"),
    ("3-none.eml", b"Subject: no address\r\n\r\n10.20.30.40 in the body\r\n"),
    ("4-one-zone.eml", b"Received: [203.0.113.7]\r\n\r\n"),
]
KIND_CHECKS = [b"check: 127.0.0.2", b"check: 10.20.30.40", b"check: 192.0.2.99",
               b"check: 203.0.113.7"]

# A header line with no address (its digit runs too short to be examined), for the big header.
FILLER = b"X-Filler: 22 Dec 2026 16:04:05 +0000 id 1234567 abcdefghijklmnopqrstuvwxyz\r\n"
BIG_TAIL = b"Received: from z ([127.0.0.2])\r\n\r\nbody 10.20.30.40\r\n"
BIG_BLOCK = harness.expected_block(["2.0.0.127.bl.test", "2.0.0.127.bl2.test"])


def report(faults, what):
    """Prints the faults and the verdict; the exit status for them."""
    for fault in faults:
        print("soak: FAULT: " + fault)
    print("soak: " + what + ("ok" if not faults else "%d faults" % len(faults)))
    return 1 if faults else 0


def soak(folder, repeat):
    """The messages through one load, repeat times the four kinds: the figures and the log."""
    messages = [folder.message(name, text) for name, text in KINDS]
    print("soak: %d messages (%d x 4 kinds) through one load of varnok.dll, zones bl.test "
          "bl2.test" % (4 * repeat, repeat))
    start = time.time()
    run = folder.run(messages, ["--repeat", str(repeat), "--quiet", "--stats", "1000"],
                     timeout=None)
    end = time.time()
    print("soak: host exit status %d, %d stats lines" % (run.returncode, len(run.lines("stats: "))))

    faults = []
    if run.returncode != 0:
        faults.append("host exit status %d" % run.returncode)
    for line in ("load: ok", "messages: %d" % (4 * repeat), "unload: ok"):
        if line not in run.output.split("\n"):
            faults.append("no %r in the host's output" % line)
    seconds = end - start
    print("soak: %.1f s, %.0f messages/s" % (seconds, 4 * repeat / seconds))

    # Memory and handles after each thousand calls: a few rows, then first against last.
    stats = [tuple(map(int, m)) for m in re.findall(
        r"^stats: calls=(\d+) working-set-kib=(\d+) private-kib=(\d+) handles=(\d+)",
        run.output, re.M)]
    if len(stats) != 4 * repeat // 1000:
        faults.append("got %d stats lines, want %d" % (len(stats), 4 * repeat // 1000))
    if stats:
        print("%10s %16s %12s %8s" % ("calls", "working-set-kib", "private-kib", "handles"))
        step = max(1, len(stats) // 10)
        for row in stats[::step] + ([stats[-1]] if (len(stats) - 1) % step else []):
            print("%10d %16d %12d %8d" % row)
        # Flat: at most one heap step (256 KiB) from the first thousand to the last, none in
        # the second half, where a leak of a few bytes a message would still show, and no new
        # handle.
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
    data = folder.log()
    try:
        entries = harness.log_entries(data)
    except AssertionError as e:
        faults.append("the log holds bytes that are no entry: %s" % e)
        entries = []
    texts = [text[:-2] for _, text in entries]
    want = [b"RBL: bl.test", b"RBL: bl2.test"] + KIND_CHECKS * repeat
    rbl = sum(t.startswith(b"RBL: ") for t in texts)
    checks = sum(t.startswith(b"check: ") for t in texts)
    print("soak: log %d bytes, %d RBL entries, %d check entries (want 2 and %d)"
          % (len(data), rbl, checks, 4 * repeat))
    if texts != want:
        wrong = next((i for i, (g, w) in enumerate(zip(texts, want)) if g != w),
                     min(len(texts), len(want)))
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
    return report(faults, "")


def run_measured(folder, message, calls):
    """The host on one message with calls calls (0: loaded, no call): its run, its peak
    resident KiB and its seconds. Waited for with wait4, for the peak."""
    with open(os.path.join(folder.dir, "big.%d" % calls), "w+b") as out:
        start = time.monotonic()
        proc = subprocess.Popen(["wine", harness.program_path(), "--repeat", str(calls),
                                 "--stats", "1", harness.winpath(folder.dll), message],
                                stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.monotonic() - start
        out.seek(0)
        run = harness.Run(os.waitstatus_to_exitcode(status), out.read().decode("latin-1"), "")
        return run, usage.ru_maxrss, seconds


def big_header(folder, mib):
    """One message whose header is mib MiB of lines with no address, then one listed address,
    the empty line and a body. The host runs on it twice: loaded with no call, and with three
    calls; the peak resident memory of each and the time the calls add."""
    count = mib * 1024 * 1024 // len(FILLER)
    path = os.path.join(folder.dir, "big.eml")
    with open(path, "wb") as f:
        for _ in range(count // 1024):
            f.write(FILLER * 1024)
        f.write(FILLER * (count % 1024))
        f.write(BIG_TAIL)
    print("soak: a message of %d bytes, %d MiB of header lines, one address at its end"
          % (os.path.getsize(path), mib))

    idle, peak0, seconds0 = run_measured(folder, harness.winpath(path), 0)
    run, peak3, seconds3 = run_measured(folder, harness.winpath(path), 3)
    print("soak: big header: a check takes %.2f s; peak resident %d KiB with three calls, %d KiB "
          "loaded without a call (%+d KiB)" % ((seconds3 - seconds0) / 3, peak3, peak0,
                                                peak3 - peak0))
    for stats in run.lines("stats: "):
        print("soak: big header: stats: " + stats)

    faults = []
    if (idle.returncode, run.returncode) != (0, 0):
        faults.append("host exit status %d and %d" % (idle.returncode, run.returncode))
    if run.blocks() != [BIG_BLOCK] * 3:
        faults.append("blocks: got %r, want 3 x %r" % (run.blocks(), BIG_BLOCK))
    try:
        checks = [t for t in harness.split_log(folder.log()) if t.startswith(b"check: ")]
    except AssertionError as e:
        faults.append("the log holds bytes that are no entry: %s" % e)
        checks = None
    if checks is not None and checks != [b"check: 127.0.0.2"] * 3:
        faults.append("check entries: got %r, want 3 x check: 127.0.0.2" % checks[:5])
    return report(faults, "big header ")


def main(messages, mib=None):
    folder = harness.PluginFolder(ZONES)
    try:
        status = soak(folder, messages // 4)
        if status == 0 and mib:
            status = big_header(folder, mib)
        return status
    finally:
        folder.remove()


if __name__ == "__main__":
    missing = harness.missing_environment(harness.HOST_SETTINGS)
    if missing:
        sys.exit("soak: %s; run it as tests/soak.sh" % "; ".join(missing))
    sys.exit(main(int(sys.argv[1]), int(sys.argv[2]) if len(sys.argv) > 2 else None))
