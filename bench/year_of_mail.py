"""A year of mail through varnok-try, and a large mailbox's working set: the two stages of
bench/year-of-mail.sh.

  year_of_mail.py prepare WORK COUNT SEED   (outside the sandbox) writes WORK/zones, the 4
        zones the sandbox's rbldnsd serves, WORK/messages, COUNT generated messages, and
        WORK/plugin, the folder a user unpacks: varnok.dll, varnok.rbl naming the 4 zones,
        varnok-try.exe; the programs are copied from the build by the script (and the
        window's, "Varnok Setup.exe" and its tests' window-driver.exe, into WORK)
  year_of_mail.py measure WORK COUNT SEED MAILBOX   (inside the sandbox) runs varnok-try over
        the messages' folder behind a resolver that answers every query 20 ms late, one by one
        (--parallel 1) and with the default, and the window's dry run of the same folder
        dropped on it, and prints the figures side by side; then the peak working set of a
        run over a mailbox of MAILBOX messages

A run's lookups are counted from its own output (each message's "made N lookups"), its
distinct names from the addresses it says it checked times the zones it read; the resolver
stand-in's own count of the queries it saw is printed beside them. The window's time runs from
the drop until the window rests again, as its tests' driver sees it (which looks first after
0.3 s, then every 0.1 s), under Xvfb on a display of its own; its messages are its table's
message rows. Nothing here asserts a time:
the aims are printed with the figures, and the script's status says only whether it could
measure."""
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import mail_generator  # noqa: E402

# What every query waits at the resolver: a public list over the internet answers in 10 to
# 50 ms.
DELAY = 0.020
# varnok-try's lookups in flight at once when --parallel is not given.
DEFAULT_IN_FLIGHT = 16
# The aims: the default run at most this share of the serial floor, and a mailbox's run at
# most this peak working set.
AIM_SHARE = 0.05
AIM_PEAK = 64 * 1024 * 1024
# A message with no address: it asks nothing, so a run of it shows only whether an option is
# understood.
NO_ADDRESS = b"Subject: no address here\r\n\r\nbody\r\n"


def winpath(path):
    """The Windows name of a Linux path under Wine's Z: drive."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def prepare(work, count, seed):
    for folder in ("zones", "messages", "plugin"):
        os.makedirs(os.path.join(work, folder), exist_ok=True)
    for zone, text in mail_generator.zones(seed).items():
        with open(os.path.join(work, "zones", zone + ".ip4set"), "w") as f:
            f.write(text)
    for name, data in mail_generator.messages(seed, count):
        with open(os.path.join(work, "messages", name), "wb") as f:
            f.write(data)
    with open(os.path.join(work, "plugin", "varnok.rbl"), "wb") as f:
        f.write(b"".join(zone.encode() + b"\r\n" for zone in mail_generator.ZONES))


class Run:
    """One run of varnok-try: its exit status, its output's lines, its time, and what the
    resolver stand-in saw meanwhile (None without a stand-in of this script's own)."""

    def __init__(self, status, lines, seconds, queries):
        self.status, self.lines, self.seconds, self.queries = status, lines, seconds, queries

    def messages(self):
        """The messages checked: every result block ends with its HitFlag line."""
        return sum(1 for line in self.lines if line.startswith("X-Varnok-HitFlag:"))

    def hits(self):
        return sum(1 for line in self.lines if line.startswith("X-Varnok-Hit:"))

    def flagged(self):
        return sum(1 for line in self.lines if line == "X-Varnok-HitFlag: 1")

    def lookups(self):
        """The lookups the run says its messages made (each message's count summed, else the
        totals' figure), or None when it does not say."""
        made = [re.search(r"made ([\d,]+) lookups?$", line) for line in self.lines]
        made = [int(m.group(1).replace(",", "")) for m in made if m]
        if made:
            return sum(made)
        totals = [re.match(r"totals: .* with ([\d,]+) lookups?", line) for line in self.lines]
        totals = [int(m.group(1).replace(",", "")) for m in totals if m]
        return totals[0] if totals else None

    def blocks(self):
        """The result blocks' lines, in order: the same in every run of the same messages."""
        return [line for line in self.lines if line.startswith("X-Varnok-")]

    def addresses(self):
        """Each message's addresses checked, as the run lists them (repeats shown once)."""
        return [re.findall(r"\d{1,3}(?:\.\d{1,3}){3}", line.split(":", 1)[1])
                for line in self.lines if line.startswith("  addresses checked:")]

    def zones(self):
        for line in self.lines:
            read = re.match(r"zones read: (\d+)", line)
            if read:
                return int(read.group(1))
        return None

    def asked(self):
        """(A queries, distinct A names) the stand-in saw during the run, or None."""
        if self.queries is None:
            return None
        names = [name for _, name, kind, _ in self.queries if kind == 1]
        return len(names), len(set(names))


class Runner:
    """varnok-try of the plug-in folder, run under Wine with its output in a file."""

    def __init__(self, work):
        self.work = work
        self.program = os.path.join(work, "plugin", "varnok-try.exe")
        self.peak = os.path.join(work, "varnok-peak.exe")

    def run(self, args, view=None, wrapper=()):
        from harness import own_resolver
        env = dict(os.environ, WINEDEBUG="-all")
        env.pop("DISPLAY", None)
        seen = len(view.queries) if view else 0
        command = own_resolver.wrapped(["wine", *wrapper, winpath(self.program),
                                        "--lang", "en", *args])
        with tempfile.TemporaryFile() as out:
            start = time.monotonic()
            status = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, env=env,
                                    cwd=self.work).returncode
            seconds = time.monotonic() - start
            out.seek(0)
            lines = out.read().decode("latin-1").replace("\r", "").split("\n")
        return Run(status, lines, seconds, view.queries[seen:] if view else None)

    def peak_run(self, args):
        """(run, [peak working set of each process in bytes]) of varnok-try under
        varnok-peak."""
        figures = os.path.join(self.work, "peak.txt")
        run = self.run(args, wrapper=[winpath(self.peak), winpath(figures)])
        with open(figures) as f:
            peaks = [int(line.split()[3]) for line in f if line.startswith("process ")]
        os.remove(figures)
        return run, peaks


class WindowRunner:
    """Varnok Setup.exe on the plug-in folder, driven by the window tests' driver on a display
    and in a Wine prefix of the window tests' own (tests/window/test_window.py)."""

    def __init__(self, work):
        self.window = os.path.join(work, "Varnok Setup.exe")
        self.driver = os.path.join(work, "window-driver.exe")
        self.plugin = os.path.join(work, "plugin")

    def available(self):
        return os.path.isfile(self.window) and os.path.isfile(self.driver)

    def __enter__(self):
        sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
        import test_window
        self.env = test_window.IN_PREFIX
        subprocess.run([os.path.join(HERE, "..", "scripts", "wine-prefix.sh")], env=self.env,
                       check=True)
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        self.display = test_window.Display()
        return self

    def __exit__(self, *_):
        subprocess.run(["wineserver", "-k"], env=self.env)
        self.display.stop()

    def dry_run(self, folder, view):
        """The window's dry run of folder dropped on it: a Run of its seconds from the drop to
        rest, its table's lines as its output, and the queries the stand-in saw."""
        from harness import own_resolver, wine
        seen = len(view.queries)
        with tempfile.TemporaryDirectory() as temp:
            out = os.path.join(temp, "driver.txt")
            env = dict(self.env, LANG="C.UTF-8", DISPLAY=self.display.name)
            command = ["explorer", "/desktop=varnok-bench,1280x900", winpath(self.driver),
                       "--out", winpath(out), "start", winpath(self.window), "en",
                       winpath(self.plugin), "clock", "drop", winpath(folder), "clock",
                       "results"]
            subprocess.run(own_resolver.wrapped(["wine", *command]), env=wine.wine_environment(
                env=env), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
            with open(out, encoding="utf-8") as f:
                lines = f.read().splitlines()
        clocks = [float(line.split()[1]) for line in lines if line.startswith("clock ")]
        if len(clocks) != 2 or lines[-1:] != ["done"]:
            sys.stdout.write("\n".join(lines[-40:]) + "\n")
            sys.exit("year_of_mail: the window's dry run did not end: see the driver's lines")
        rows = [line[4:] for line in lines if line.startswith("[")]
        return Run(0, rows, clocks[1] - clocks[0], view.queries[seen:])


def understands(runner, option_args):
    """Whether varnok-try takes these options: a run of a message with no address is no usage
    error (status 2) naming them."""
    probe = os.path.join(runner.work, "no-address.eml")
    with open(probe, "wb") as f:
        f.write(NO_ADDRESS)
    run = runner.run([*option_args, winpath(probe)])
    return not (run.status == 2 and any(option_args[0] in line for line in run.lines))


def splits_mailboxes(runner):
    """Whether varnok-try tries each message of a mailbox: a 2-message mailbox gives two
    result blocks."""
    probe = os.path.join(runner.work, "two.mbox")
    with open(probe, "wb") as f:
        f.write(mail_generator.mailbox(0, 2))
    return runner.run([winpath(probe)]).messages() == 2


def number(value):
    return "{:,}".format(value)


def seconds(value):
    return "%.1f s" % value if value >= 1 else "%.0f ms" % (value * 1000)


def mib(value):
    return "%.1f MiB" % (value / 1024 / 1024)


def check_run(label, run):
    """Stops the benchmark, with the run's output, when the run did not check its messages."""
    if run.status not in (0, 1) or not run.messages():
        sys.stdout.write("\n".join(run.lines[-40:]) + "\n")
        sys.exit("year_of_mail: %s ended with status %d after %d messages: see its output above"
                 % (label, run.status, run.messages()))


def window_messages(run):
    """The message rows of the window's table: each names its message's file."""
    return sum(1 for row in run.lines if row.split(" | ")[0].endswith(".eml"))


def folder_figures(runner, count, seed):
    from harness import own_resolver
    from harness.dns_stand_in import slow
    messages = os.path.join(runner.work, "messages")
    concurrent = understands(runner, ["--parallel", "1"])
    window = WindowRunner(runner.work)
    with own_resolver.resolver({"": slow(DELAY)}) as view:
        if concurrent:
            runs = [("--parallel 1", 1, runner.run(["--parallel", "1", winpath(messages)], view)),
                    ("default", DEFAULT_IN_FLIGHT, runner.run([winpath(messages)], view))]
        else:
            runs = [("today's", 1, runner.run([winpath(messages)], view))]
        window_run = None
        if window.available():
            with window:
                window_run = window.dry_run(messages, view)
    for label, _, run in runs:
        check_run("the %s run" % label, run)

    first = runs[0][2]
    zones = first.zones() or len(mail_generator.ZONES)
    counted = [run.lookups() for _, _, run in runs if run.lookups() is not None]
    if not counted:
        sys.exit("year_of_mail: no run says how many lookups its messages made")
    lookups = counted[0]
    per_message = first.addresses()
    distinct_addresses = len({a for addresses in per_message for a in addresses})
    distinct = distinct_addresses * zones
    print("%s messages (seed %s, generated), %d zones; the resolver stand-in answers every "
          "query %d ms late" % (number(count), seed, zones, DELAY * 1000))
    print("  %s lookups (each message's own count), %s distinct names (%s distinct addresses "
          "x %d zones)" % (number(lookups), number(distinct), number(distinct_addresses), zones))
    print("  messages with no address: %d; the most distinct addresses in one message: %d; "
          "flagged: %d, with %d hits" % (sum(1 for a in per_message if not a),
                                         max((len(set(a)) for a in per_message), default=0),
                                         first.flagged(), first.hits()))
    if any(run.blocks() != first.blocks() for _, _, run in runs):
        print("  the runs' result blocks differ: they must be the same, byte for byte")
    if any(c != lookups for c in counted):
        print("  the runs count different lookups: %s" % ", ".join(number(c) for c in counted))
    print()
    serial_floor = lookups * DELAY
    row = "%-14s %8s %9s %9s %9s %9s %11s %11s %9s"
    print(row % ("", "", "", "serial", "", "in", "concurrent", "", "queries"))
    print(row % ("run", "messages", "time", "floor", "x serial", "flight", "floor",
                 "x concurr.", "seen"))
    for label, in_flight, run in runs:
        floor = distinct * DELAY / in_flight
        asked, _ = run.asked()
        name = {"--parallel 1": "--parallel 1", "default": "default",
                "today's": "one by one"}[label]
        print(row % (name, number(run.messages()), seconds(run.seconds), seconds(serial_floor),
                     "%.3f" % (run.seconds / serial_floor), in_flight, seconds(floor),
                     "%.2f" % (run.seconds / floor), number(asked)))
    if window_run:
        # The window asks ahead as varnok-try does by default.
        floor = distinct * DELAY / DEFAULT_IN_FLIGHT
        asked, _ = window_run.asked()
        print(row % ("window, drop", number(window_messages(window_run)),
                     seconds(window_run.seconds), seconds(serial_floor),
                     "%.3f" % (window_run.seconds / serial_floor), DEFAULT_IN_FLIGHT,
                     seconds(floor), "%.2f" % (window_run.seconds / floor), number(asked)))
    else:
        print(row % ("window", "", "not built", "", "", "", "", "", ""))
    print("  serial floor: lookups x %d ms; concurrent floor: distinct names x %d ms / in flight;"
          "\n  queries seen: the A queries that reached the resolver stand-in during the run;"
          "\n  window, drop: Varnok Setup.exe, the folder dropped on it, until it rests again (its"
          "\n  queries seen count its check of each zone's test entries on opening too)"
          % (DELAY * 1000, DELAY * 1000))
    if concurrent:
        share = runs[1][2].seconds / serial_floor
        print("  aim: the default at most %.2f of the serial floor: %.3f, %s" % (
            AIM_SHARE, share, "met" if share <= AIM_SHARE else "missed"))
    else:
        print("  default (%d in flight): not there yet: this varnok-try has no --parallel, and "
              "its run\n  of a folder is the one-by-one run above (today's one-by-one figures)"
              % DEFAULT_IN_FLIGHT)


def mailbox_figures(runner, count, seed):
    print()
    if not splits_mailboxes(runner):
        print("mailbox of %s messages: not measurable yet: this varnok-try tries a mailbox file "
              "as one message" % number(count))
        return
    mailbox = os.path.join(runner.work, "year.mbox")
    with open(mailbox, "wb") as f:
        f.write(mail_generator.mailbox(seed, count))
    size = os.path.getsize(mailbox)
    probe = os.path.join(runner.work, "no-address.eml")
    _, floor = runner.peak_run([winpath(probe)])
    run, peaks = runner.peak_run([winpath(mailbox)])
    check_run("the mailbox's run", run)
    print("mailbox of %s messages (%s, generated, LF), the sandbox's resolver answering at "
          "once:\n  varnok-try MAILBOX took %s and checked %s messages" % (
              number(count), mib(size), seconds(run.seconds), number(run.messages())))
    print("  peak working set of each process (the first run, the copy's run): %s"
          % ", ".join(mib(p) for p in peaks))
    print("  the same for a message with no address, the least a run takes under Wine: %s"
          % ", ".join(mib(p) for p in floor))
    most = max(peaks)
    print("  aim: at most %s: %s, %s" % (mib(AIM_PEAK), mib(most),
                                        "met" if most <= AIM_PEAK else "missed"))


def measure(work, count, seed, mailbox_count):
    from harness.sandbox import require_sandbox
    require_sandbox()
    runner = Runner(work)
    folder_figures(runner, count, seed)
    mailbox_figures(runner, mailbox_count, seed)


def main(argv):
    if len(argv) == 4 and argv[0] == "prepare":
        prepare(argv[1], int(argv[2]), argv[3])
    elif len(argv) == 5 and argv[0] == "measure":
        measure(argv[1], int(argv[2]), argv[3], int(argv[4]))
    else:
        sys.exit("usage: year_of_mail.py prepare WORK COUNT SEED\n"
                 "       year_of_mail.py measure WORK COUNT SEED MAILBOX-COUNT")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
