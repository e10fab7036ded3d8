"""End-to-end tests of varnok-try's resolver check with slow answers: a resolver that waits
for a server that never answers (every lookup takes the resolver's time-out, and the zone is
marked slow), and slow zones among fast ones (one paragraph names them, and what a message
waits comes from each zone's own time)."""
import re
import unittest

import harness
from harness import verdict_lines


class SlowResolverTest(harness.TryTestCase):

    def test_slow_lookups(self):
        folder = self.folder(rbl="bl.test\n")
        # Time-outs of 2 s: past the second after which a lookup is slow.
        with harness.resolver({"": harness.SILENT}, timeout=2):
            run = harness.run_try(["--zones", harness.winpath(folder.rbl_path)])
        lines = run.output_lines()
        self.assertEqual([l for l in lines if l.startswith("zone ")],
                         ["zone bl.test: no-answer slow"])
        slow = [l for l in lines if l.startswith("  slow (bl.test): a lookup took 2.")]
        self.assertEqual(len(slow), 1, run.output)
        self.assertEqual(run.returncode, 1)

    def test_slow_zones_among_fast_ones(self):
        folder = self.folder(rbl="bl.test\nbl2.test\nreasons.test\n")
        # Answers 1.5 s and 1.2 s late, under a resolver time-out of 3 s.
        rules = {"bl.test": harness.slow(1.5), "reasons.test": harness.slow(1.2)}
        with harness.resolver(rules, timeout=3):
            status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertEqual(verdict_lines(lines), ["zone bl.test: ok slow", "zone bl2.test: ok",
                                                "zone reasons.test: ok slow"])
        slow = [l for l in lines if l.startswith("  slow (")]
        self.assertEqual(len(slow), 1, "\n".join(lines))
        found = re.match(r"  slow \(bl\.test, reasons\.test\): a lookup took (1\.\d\d) s in "
                         r"bl\.test, (1\.\d\d) s in reasons\.test, .* a message with 5 addresses"
                         r" and your 3 zones, each at its own time, waits about (\d+\.\d\d) s;",
                         slow[0])
        self.assertTrue(found, slow[0])
        first, second, wait = (float(x) for x in found.groups())
        # Five addresses, each asked in each zone at that zone's time (bl2.test's is a few
        # milliseconds): about 13.5 s, where the slowest time for every zone made 22.5 s.
        self.assertGreater(wait, 5 * (first + second) - 0.1, slow[0])   # the times shown rounded
        self.assertLess(wait, 5 * (first + second) + 1, slow[0])


if __name__ == "__main__":
    unittest.main()
