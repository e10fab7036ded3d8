"""End-to-end tests of a list's reason, the TXT text under a listing, as varnok-try shows it:
UTF-8 shown as written, right at a console in any code page and, in redirected output, in the
output's code page with one '?' a character that it cannot hold; bytes that are no UTF-8 read
one at a time, each non-ASCII byte one replacement character; a text longer than 200 bytes cut
and marked. The reasons come from a resolver of the test's own (long_txt), the address lookup
from the sandbox's zones."""
import unittest

import harness
from harness import LISTED, run_in_console, zone_list

JAPANESE = {"LANG": "ja_JP.UTF-8"}      # code page 932
ENGLISH = {"LANG": "C.UTF-8"}           # OEM code page 437
REASON = "迷惑メールの送信元として登録されています"      # this test's own Japanese reason
QUERY = "2.0.0.127.bl.test"
CUT = "..."                             # the mark of a cut reason (this test's own copy)
# The reason line's beginning in each language (this test's own copies).
PREFIX = {"en": "  reason: ", "ja": "  理由: "}


def prefix(env):
    return PREFIX["ja" if env is JAPANESE else "en"]


def reason_lines(lines):
    return [l for l in lines if l.startswith(tuple(PREFIX.values()))]


class ReasonTest(harness.TryTestCase):

    def setUp(self):
        self.folder_ = self.folder(zone_list(["bl.test"]))
        self.dll = harness.winpath(self.folder_.dll)

    def check_address(self, text, env=None, encoding=None):
        """The address check of 127.0.0.2 with text as bl.test's reason: (status, lines)."""
        with harness.resolver({QUERY: harness.long_txt(text)}):
            return harness.run_try(["--dll", self.dll, "127.0.0.2"],
                                   env=env).status_and_lines(encoding)

    def test_redirected_in_the_output_code_page(self):
        # label, locale, the output's code page, the reason line read in it
        cases = [("code page 932 holds it", JAPANESE, "cp932", PREFIX["ja"] + REASON),
                 ("code page 437: one '?' a character", ENGLISH, "cp437",
                  PREFIX["en"] + "?" * len(REASON))]
        for label, env, encoding, want in cases:
            with self.subTest(label):
                status, lines = self.check_address(REASON.encode(), env, encoding)
                self.assertEqual(status, 1, lines)
                self.assertEqual(reason_lines(lines), [want], "\n".join(lines))

    def test_at_a_console_in_any_code_page(self):
        program = harness.winpath(harness.program_path("varnok-try"))
        # label, the reason's bytes, what the console shows of them
        reasons = [("UTF-8", REASON.encode(), REASON),
                   # 96 80 98 66 58: the fourth byte, 惑's second, is ASCII "f"
                   ("Shift_JIS: a replacement a byte, ASCII bytes kept",
                    "迷惑X".encode("shift_jis"), "\ufffd" * 3 + "fX"),
                   ("Latin-1", "café ok".encode("latin-1"), "caf\ufffd ok")]
        for locale, env in [("code page 932", JAPANESE), ("code page 437", ENGLISH)]:
            for label, text, want in reasons:
                with self.subTest(label, locale=locale):
                    with harness.resolver({QUERY: harness.long_txt(text)}):
                        status, shown, _ = run_in_console(
                            ["cmd", "/c", program, "--dll", self.dll, "127.0.0.2"], cwd="/",
                            env=env, timeout=30)
                    self.assertEqual(status, 1, shown)
                    self.assertIn(prefix(env).lstrip() + want + "\n", shown.replace("\r", ""))

    def test_a_long_reason_is_cut_and_marked(self):
        # label, the reason, the line shown: 200 bytes, cut on a character, then the mark
        cases = [("ASCII", "x" * 300, "x" * 200 + CUT),
                 ("200 bytes exactly: nothing cut", "y" * 200, "y" * 200),
                 ("Japanese, three bytes a character", "登" * 100, "登" * 66 + CUT)]
        for label, text, want in cases:
            with self.subTest(label):
                status, lines = self.check_address(text.encode(), JAPANESE, "cp932")
                self.assertEqual(reason_lines(lines), [PREFIX["ja"] + want], "\n".join(lines))

        # Under a hit of the dry run as well.
        message = self.folder_.message("listed.eml", LISTED)
        with harness.resolver({QUERY: harness.long_txt("z" * 300)}):
            status, lines = self.dry_run(self.folder_, [message]).status_and_lines()
        self.assertEqual(status, 0, lines)
        self.assertEqual(reason_lines(lines), [PREFIX["en"] + "z" * 200 + CUT])


if __name__ == "__main__":
    unittest.main()
