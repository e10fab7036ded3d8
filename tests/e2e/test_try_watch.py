"""End-to-end tests of the watch (varnok-try --watch): one list checked through its life, each
check compared with the last one of the same list (a zone that starts to answer every
address, then an error code for every query, then silence, then works again), an offline
morning that compares and keeps nothing, the addresses the plug-in's log says were checked
since the last check, and a history that is missing, damaged or read-only. Each change of
answers comes from a resolver of the test's own."""
import datetime
import os
import re
import contextlib
import unittest

import harness
from harness import SILENT, every_name, settings

TODAY = datetime.date.today().isoformat()
# The plug-in's log: one address before any check this test makes, two far after.
LOG = ("2000/01/01 00:00:00 RBL: bl.test\r\n"
       "2000/01/01 00:00:01 check: 192.0.2.1\r\n"
       "2099/01/01 00:00:00 check: 192.0.2.2\r\n"
       "2099/01/01 00:00:01 check: 192.0.2.3\r\n")


def remove(path):
    os.remove(path)
    return contextlib.nullcontext()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return contextlib.nullcontext()


class WatchTest(harness.TryTestCase):

    def watch(self, folder, *options):
        return harness.run_try(["--watch", "--dll", harness.winpath(folder.dll), "--lang", "en",
                                *options])

    def history_path(self, folder):
        """The Windows and the Linux path of the folder's list's history, from --watch
        --history."""
        run = self.watch(folder, "--history")
        found = re.search(r"kept in (\S+): \d+$", run.output_lines()[0])
        self.assertTrue(found, run.output)
        windows = found.group(1)
        self.assertTrue(windows.startswith("C:\\"), windows)
        return windows, os.path.join(settings.WINEPREFIX, "drive_c", *windows[3:].split("\\"))

    def kept(self, folder):
        """The checks --watch --history lists: their lines, without the heading."""
        run = self.watch(folder, "--history")
        self.assertEqual(run.returncode, 0, run.output)
        return [l for l in run.output_lines()[1:] if not l.startswith("  ")]

    def test_a_list_through_its_changes(self):
        folder = self.folder("bl.test\r\nbl2.test\r\n")
        folder.write("varnok.log", LOG.encode())
        steps = [
            ("healthy, the first check", None, 0,
             ["zone bl.test: ok", "zone bl2.test: ok",
              "This is the first check of this list: there is nothing to compare with yet.",
              "Every zone in use works.",
              "The mail client checked 3 addresses since it started."]),
            ("every address answered", {"bl.test": every_name("127.0.0.2")}, 1,
             ["zone bl.test: lists-everything", "zone bl2.test: ok",
              "Compared with the last check, on %s:" % TODAY,
              "  bl.test: ok on %s, lists-everything now" % TODAY,
              "Needs your attention now:",
              "  bl.test now answers for every address: every message is being flagged.",
              "The mail client checked 2 addresses since the last check."]),
            ("an error code for everything", {"bl.test": every_name("127.255.255.254")}, 1,
             ["zone bl.test: refuses-resolver",
              "  bl.test: lists-everything on %s, refuses-resolver now" % TODAY,
              "  bl.test answers every query with the error code 127.255.255.254: every "
              "message is being flagged."]),
            ("silent", {"bl.test": SILENT}, 1,
             ["zone bl.test: no-answer",
              "  bl.test: refuses-resolver on %s, no-answer now" % TODAY,
              "  bl.test does not answer: each message waits for its lookups to time out, "
              "and nothing is caught."]),
            ("healthy again", None, 0,
             ["zone bl.test: ok", "  bl.test: no-answer on %s, ok now: it works again" % TODAY,
              "Every zone in use works."]),
        ]
        for label, rules, want_status, want_lines in steps:
            with self.subTest(label):
                if rules is None:
                    run = self.watch(folder)
                else:
                    with harness.resolver(rules):
                        run = self.watch(folder)
                lines = run.output_lines()
                self.assertEqual(run.returncode, want_status, run.output)
                missing = [l for l in want_lines if l not in lines]
                self.assertEqual(missing, [], run.output)
                self.assertTrue(any(l.startswith("  What to do: ") for l in lines)
                                == (want_status == 1), run.output)
        kept = self.kept(folder)
        self.assertEqual(len(kept), len(steps), kept)
        self.assertTrue(kept[1].endswith("  bl.test lists-everything  bl2.test ok"), kept)

        # An offline morning: DNS itself silent, said, nothing compared or kept, exit 0.
        with harness.no_dns_server():
            run = self.watch(folder)
        self.assertEqual(run.returncode, 0, run.output)
        self.assertIn("DNS itself is not answering (is the computer offline?): nothing was "
                      "compared and nothing was kept. The next check compares again.",
                      run.output_lines())
        self.assertFalse([l for l in run.output_lines() if l.startswith("zone ")], run.output)
        self.assertEqual(self.kept(folder), kept)

    def test_a_history_missing_damaged_or_read_only(self):
        folder = self.folder()
        self.assertEqual(self.watch(folder).returncode, 0)
        windows, path = self.history_path(folder)
        # What spoils the history, and the start of the line that says so.
        cases = [
            ("missing", lambda: remove(path),
             "This is the first check of this list: there is nothing to compare with yet."),
            ("damaged", lambda: write(path, b"\x00garbage\r\n"),
             "The history %s is not one Varnok wrote: nothing was compared, and it starts "
             "again with this check." % windows),
            ("read-only", lambda: harness.read_only(path),
             "This check could not be kept in the history %s (" % windows),
        ]
        for label, spoil, want in cases:
            with self.subTest(label):
                with spoil():
                    run = self.watch(folder)
                self.assertEqual(run.returncode, 0, run.output)
                self.assertIn("zone bl.test: ok", run.output_lines(), "the check still runs")
                self.assertTrue([l for l in run.output_lines() if l.startswith(want)],
                                run.output)
                self.assertEqual(len(self.kept(folder)), 1, run.output)

    def test_usage(self):
        run = harness.run_try(["--watch", "--zones", "--lang", "en"])
        self.assertEqual(run.returncode, 2, run.output)
        self.assertTrue(run.output_lines()[0].startswith("varnok-try: --watch checks the zone "
                                                         "list beside the plug-in"), run.output)


if __name__ == "__main__":
    unittest.main()
