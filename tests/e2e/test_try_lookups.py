"""End-to-end tests of what varnok-try learns of the plug-in's own lookups, with the real
varnok.dll under Wine in the DNS sandbox: each lookup's answer, error and time as the tool's
resolver behind the plug-in recorded it, in each way a DNS server fails; a run of several
messages, which asks each distinct name once and many at once, against the same run made one
lookup after another; and the progress line, at a console only."""
import os
import re
import unittest

import harness
from harness import CLEAN, LISTED, run_in_console

TYPE_A = 1
WAIT = re.compile(r"  the mail client would wait about (\S+) (ms|s) for this message(: slow)?$")
PROGRESS = "messages done, "


def masked(lines):
    """The lines with every time taken out, with the slow mark that follows from a time, and
    the log's stamps: what two runs of the same messages must show alike."""
    lines = [l[:-len(": slow")] if WAIT.match(l) and l.endswith(": slow") else l for l in lines]
    lines = [re.sub(r"\d+\.\d+ m?s\b", "T", l) for l in lines]
    lines = [l for l in lines if not l.startswith("  (marked: ")]     # said once a run
    return [re.sub(r"^  \d{4}/\d\d/\d\d \d\d:\d\d:\d\d ", "  STAMP ", l) for l in lines]


def asked_a(view, since=0):
    """The names asked for an address since query number since, in order."""
    return [name for _, name, kind, _ in view.queries[since:] if kind == TYPE_A]


def message_lines(lines, path):
    """The lines of one message's block in a dry run: after its heading, up to the next
    message or the totals."""
    start = lines.index("message: " + path) + 1
    end = next((i for i in range(start, len(lines))
                if lines[i].startswith(("message: ", "totals: "))), len(lines))
    return lines[start:end]


NO_SERVER = "no DNS server"


class RecordTest(harness.TryTestCase):

    def test_each_way_a_lookup_fails(self):
        # label, the rule for bl.test (None: none), whether the hit stays, the lookups with
        # no answer, whether the wait is slow, the exit status
        cases = [
            ("listed", None, True, 0, False, 0),
            ("does not exist", harness.NXDOMAIN, False, 0, False, 0),
            ("slow, then answered", harness.slow(1.1), True, 0, True, 0),
            ("never answered", harness.SILENT, False, 1, True, 1),
            ("SERVFAIL", harness.SERVFAIL, False, 1, False, 1),
            ("refused", harness.REFUSED, False, 1, False, 1),
            (NO_SERVER, None, False, 1, False, 1),
        ]
        for label, rule, hit, no_answer, slow, status in cases:
            with self.subTest(label):
                folder = self.folder("bl.test\r\n")
                one = folder.message("listed.eml", LISTED)
                two = [folder.message("a.eml", LISTED), folder.message("b.eml", LISTED)]
                with (harness.no_dns_server() if label == NO_SERVER
                      else harness.resolver({"bl.test": rule} if rule else {}, timeout=2)):
                    got_status, lines = self.dry_run(folder, [one]).status_and_lines()
                    # Two messages are answered from what was asked ahead: the same record.
                    ahead_status, ahead = self.dry_run(folder, two).status_and_lines()
                self.assertEqual(got_status, status, lines)
                block = message_lines(lines, one)
                self.assertEqual("X-Varnok-Hit: 2.0.0.127.bl.test" in block, hit, block)
                flag = block.index("X-Varnok-HitFlag: %d" % hit)
                self.assertEqual(block[flag + 1:],
                                 ["  %d of 1 lookup got no answer from the DNS server: a listed"
                                  " address may have been missed" % no_answer] if no_answer
                                 else [])
                wait = [WAIT.match(l) for l in block if WAIT.match(l)]
                self.assertEqual(len(wait), 1, block)
                self.assertEqual(bool(wait[0].group(3)), slow, wait[0].group(0))
                self.assertEqual(ahead_status, status, ahead)
                for message in two:
                    self.assertEqual(masked(message_lines(ahead, message)), masked(block))

    def test_totals_a_zone(self):
        folder = self.folder("bl.test\r\nnosuch.test\r\n")
        messages = [folder.message("listed.eml", LISTED), folder.message("clean.eml", CLEAN)]
        with harness.resolver({"nosuch.test": harness.REFUSED}):
            status, lines = self.dry_run(folder, messages).status_and_lines()
        self.assertEqual(status, 1)
        zones = [re.sub(r"\d+\.\d+ m?s", "T", l) for l in lines[lines.index(
            next(l for l in lines if l.startswith("totals: "))) + 1:]]
        self.assertEqual(zones, [
            harness.said("kZoneTotals", "en", "bl.test", 1, 2, 1, 0, 2, 0, "T", "T")[0],
            harness.said("kZoneTotals", "en", "nosuch.test", 0, 2, 0, 0, 2, 2, "T", "T")[0],
        ])


def generated_messages(folder):
    """A folder of messages shaped to trip a run that asks ahead: the same message three times,
    one with no address, one with a hundred, one with an address twice, a body address that is
    never asked. Returns the folder's Windows path."""
    mail = os.path.join(folder.dir, "mail")
    os.makedirs(mail)
    hundred = "".join("Received: from r%d [%s]\r\n" % (i, address) for i, address in enumerate(
        ["192.0.2.%d" % n for n in range(1, 51)] + ["198.51.100.%d" % n for n in range(1, 51)]))
    texts = {
        "repeat1.eml": "Received: from a [127.0.0.2]\r\nReceived: from b [203.0.113.7]\r\n\r\n",
        "repeat2.eml": "Received: from a [127.0.0.2]\r\nReceived: from b [203.0.113.7]\r\n\r\n",
        "repeat3.eml": "Received: from a [127.0.0.2]\r\nReceived: from b [203.0.113.7]\r\n\r\n",
        "none.eml": "Subject: no address\r\n\r\nbody 192.0.2.1\r\n",
        "hundred.eml": hundred + "\r\n",
        "twice.eml": "Received: from a [192.0.2.2]\r\nReceived: by b [192.0.2.2]\r\n\r\n",
    }
    for name, text in texts.items():
        with open(os.path.join(mail, name), "wb") as f:
            f.write(text.encode())
    return harness.winpath(mail)


class AskAheadTest(harness.TryTestCase):

    def test_same_lines_as_one_by_one(self):
        # bl.test twice in the list, and a zone whose server refuses: errors are replayed too.
        folder = self.folder("bl.test\r\nbl2.test\r\nbl.test\r\nnosuch.test\r\n")
        mail = generated_messages(folder)
        with harness.resolver({"nosuch.test": harness.REFUSED}) as view:
            serial = self.dry_run(folder, [mail], ["--parallel", "1", "--log"])
            serial_asked = asked_a(view)
            since = len(view.queries)
            ahead = self.dry_run(folder, [mail], ["--log"])
            ahead_asked = asked_a(view, since)
        self.assertEqual(serial.returncode, 1)
        self.assertEqual(ahead.returncode, serial.returncode)
        self.assertEqual(masked(ahead.output_lines()), masked(serial.output_lines()))
        self.assertIn("X-Varnok-Hit: 1.2.0.192.bl.test", serial.output_lines())
        # One by one, the plug-in asks every name anew; ahead, each distinct name is asked once.
        self.assertGreater(len(serial_asked), len(set(serial_asked)))
        self.assertEqual(len(ahead_asked), len(set(ahead_asked)), ahead_asked)
        self.assertEqual(set(ahead_asked), set(serial_asked))

    def test_never_more_in_flight_than_asked(self):
        # Twelve distinct names, each answered half a second late, four at a time: waves of
        # four, never five, and no name asked twice.
        folder = self.folder("bl.test\r\n")
        messages = [folder.message("m%d.eml" % i, b"Received: from a [198.51.100.%d]\r\n\r\n" % i)
                    for i in range(1, 13)]
        delay = 0.5
        with harness.resolver({"bl.test": harness.slow(delay)}) as view:
            status, lines = self.dry_run(folder, messages, ["--parallel", "4"]).status_and_lines()
            asked = [(t, name) for t, name, kind, _ in view.queries
                     if kind == TYPE_A and name.endswith(".100.51.198.bl.test")]
        self.assertEqual(status, 0, lines)
        self.assertEqual(len([l for l in lines if l.startswith("X-Varnok-Hit: ")]), 12)
        self.assertEqual(sorted(name for _, name in asked),
                         sorted("%d.100.51.198.bl.test" % i for i in range(1, 13)))
        times = [t for t, _ in asked]
        in_flight = max(len([u for u in times if t - delay < u <= t]) for t in times)
        self.assertEqual(in_flight, 4, times)

    def test_log_shows_the_second_pass(self):
        folder = self.folder("bl.test\r\n")
        messages = [folder.message("a.eml", LISTED), folder.message("b.eml", CLEAN)]
        status, lines = self.dry_run(folder, messages, ["--log"]).status_and_lines()
        self.assertEqual(status, 0)
        log = lines[lines.index("log: what the plug-in wrote to varnok.log:") + 1:]
        self.assertEqual(harness.shown_log_texts(l[len("  "):] for l in log),
                         ["RBL: bl.test", "check: 127.0.0.2", "check: 192.0.2.9"])

    def test_parallel_out_of_range(self):
        for value in ["0", "65", "x"]:
            with self.subTest(value):
                status, lines = harness.run_try(["--parallel", value, "m.eml"]).status_and_lines()
                self.assertEqual(status, 2)
                self.assertEqual(lines[0], "varnok-try: --parallel takes a number from 1 to 64,"
                                 " not %s" % value)


class ProgressTest(harness.TryTestCase):

    def test_at_a_console_only(self):
        folder = self.folder("bl.test\r\n")
        messages = [folder.message("m%d.eml" % i, b"Received: from a [192.0.2.%d]\r\n\r\n" % i)
                    for i in range(1, 7)]
        args = ["--dll", harness.winpath(folder.dll), "--parallel", "1", *messages]
        # Six lookups of 0.3 s one after another: past the second after which it shows.
        with harness.resolver({"bl.test": harness.slow(0.3)}):
            status, shown, _ = run_in_console(
                ["cmd", "/c", harness.winpath(harness.program_path("varnok-try")), *args],
                cwd=folder.dir)
            redirected = harness.run_try(args, cwd=folder.dir)
        self.assertEqual(status, 0, shown)
        self.assertIn(PROGRESS, shown)
        self.assertEqual(redirected.returncode, 0)
        self.assertNotIn(PROGRESS, redirected.output)
        self.assertIn("totals: 6 messages checked", redirected.output)


if __name__ == "__main__":
    unittest.main()
