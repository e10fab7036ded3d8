"""End-to-end test of varnok-try --version under Wine in the DNS sandbox: one line, the
program's name and the version it was built with, and exit status 0, in either language and
whatever the output's code page holds."""
import unittest

import harness


class VersionTest(harness.TryTestCase):

    def test_version_line(self):
        want = "varnok-try " + harness.project_version()
        # label, arguments, the locale Wine plays
        cases = [("an English Windows", ["--version"], {"LANG": "C.UTF-8"}),
                 ("a Japanese Windows", ["--version"], {"LANG": "ja_JP.UTF-8"}),
                 # Japanese asked for output in code page 437: still no note, the line alone
                 ("Japanese where the code page has none", ["--lang", "ja", "--version"],
                  {"LANG": "C.UTF-8"})]
        for label, args, env in cases:
            with self.subTest(label):
                self.assertEqual(harness.run_try(args, env=env).status_and_lines(), (0, [want]))


if __name__ == "__main__":
    unittest.main()
