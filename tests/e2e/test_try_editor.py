"""End-to-end tests that varnok-try's Japanese output is Japanese throughout under Wine in the
DNS sandbox: the sentences it puts together from counts and times (the doctor's summary, a
lookup's time, the dry run's totals) take their words from the catalog, so that no English
word but a verdict's name or a machine line's stands in a Japanese line."""
import re
import unittest

import harness
from test_try_language import JAPANESE, machine_lines, run_try, said

LISTED = b"Received: from a (a [127.0.0.2])\r\nSubject: listed\r\n\r\nbody\r\n"


class JapaneseThroughoutTest(unittest.TestCase):

    def setUp(self):
        harness.require_sandbox()

    def folder(self, rbl):
        folder = harness.PluginFolder(rbl=rbl)
        self.addCleanup(folder.remove)
        return folder

    def test_counts_and_times_in_japanese(self):
        folder = self.folder("bl.test\r\nnotest.test\r\nbl2.test\r\n")
        status, lines = run_try(["--dll", harness.winpath(folder.dll), "--zones"], JAPANESE)
        self.assertEqual(status, 1)
        # The count of each verdict in Japanese word order (this test's own copy of it).
        summary = [l for l in lines if l.startswith(said("kSummary", "ja")[0][:4])]
        self.assertEqual(len(summary), 1, lines)
        self.assertIn("ok が 2 個、no-test-entry が 1 個", summary[0])
        self.assertNoEnglish(lines)
        # A lookup's time in Japanese units, never "0.4 ms".
        lookups = [l for l in lines if l.startswith("  2.0.0.127.")]
        self.assertEqual(len(lookups), 3, lines)
        for line in lookups:
            self.assertRegex(line, r"（[0-9.]+ (ミリ秒|秒)）$")

        # The dry run's totals of two messages.
        message = folder.message("m.eml", LISTED)
        status, lines = run_try(["--dll", harness.winpath(folder.dll), message, message],
                                JAPANESE)
        self.assertEqual(status, 0, lines)
        totals = [l for l in lines if l.startswith(said("kTotals", "ja")[0][:3])]
        self.assertEqual(len(totals), 1, lines)
        self.assertRegex(totals[0], r"[0-9.]+ (ミリ秒|秒)、")
        self.assertNoEnglish(lines)

    def assertNoEnglish(self, lines):
        """Outside the machine lines, no English word of two letters or more but the names
        that stay: a verdict's, a zone's, a file's, an option's, a record's."""
        names = re.compile(r"X-Varnok-\S*|varnok[-.\w]*|--\w+|[\w.-]*\.(test|eml|dll|rbl)\b|"
                           r"[A-Z]:\\\S*|reason:|Listed in|CR|LF|IP|DNS|Web|"
                           r"\b(ok|no-test-entry|no-answer)\b")
        for line in set(lines) - set(machine_lines(lines)):
            self.assertNotRegex(names.sub("", line), r"[A-Za-z]{2,}", line)


if __name__ == "__main__":
    unittest.main()
