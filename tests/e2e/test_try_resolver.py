"""End-to-end test of varnok-try's resolver check with a resolver that waits for a server
that never answers: every lookup takes the resolver's time-out, and the zone is marked slow.
It rewrites the sandbox's resolv.conf, so ctest gives it a sandbox of its own."""
# ctest: a sandbox of its own
import os
import socket
import unittest

import harness


class SlowResolverTest(harness.TryTestCase):

    def test_slow_lookups(self):
        harness.require_sandbox()
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind(("127.0.0.9", 53))          # queries wait in it, never read nor answered
        self.addCleanup(silent.close)
        with open(os.environ["VARNOK_RESOLV_CONF"], "w") as f:
            f.write("nameserver 127.0.0.9\noptions timeout:2 attempts:1\n")
        folder = self.folder(rbl="bl.test\n")
        run = harness.run_wine([harness.program_path("varnok-try"), "--zones",
                                harness.winpath(folder.rbl_path)])
        lines = run.output_lines()
        self.assertEqual([l for l in lines if l.startswith("zone ")],
                         ["zone bl.test: no-answer slow"])
        slow = [l for l in lines if l.startswith("  slow (bl.test): a lookup took 2.")]
        self.assertEqual(len(slow), 1, run.output)
        self.assertEqual(run.returncode, 1)


if __name__ == "__main__":
    unittest.main()
