"""End-to-end test of varnok-try's resolver check with a resolver that waits for a server
that never answers: every lookup takes the resolver's time-out, and the zone is marked slow."""
import unittest

import harness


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


if __name__ == "__main__":
    unittest.main()
