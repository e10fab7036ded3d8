"""The window's check of the zones, played as test_window plays the window: each zone's verdict
shown as soon as it is answered, while a slow zone is still asked; Cancel keeping the verdicts
answered and saying the rest were not checked; a query name and full-width dots and blanks
refused in the zone box with what to do; and the address box taking [192.0.2.25] as varnok-try
takes it, a refused address leaving no earlier result behind."""
import unittest

import harness
from test_window import LANGUAGES, WindowTest, parts, text
from test_window import setUpModule, tearDownModule  # noqa: F401  (the display and prefix)


class VerdictsAsTheyCome(WindowTest):

    def test_a_zone_answered_shows_its_verdict_while_a_slow_one_is_asked_and_cancel_keeps_it(self):
        folder = self.folder(rbl=b"bl.test\r\nbl2.test\r\n")
        with harness.resolver({"bl2.test": harness.slow(20)}, timeout=30):
            lines = parts(self.drive(folder, "en", "wait", "4", "mark", "asking", "zones",
                                     "click", "cancel", "mark", "cancelled", "zones", "notice",
                                     start="open"))
        checking, not_checked = text("kWindowChecking", "en"), text("kWindowNotChecked", "en")
        ok, works = text("kWindowVerdictOk", "en"), text("kWindowSaysWorks", "en")
        self.assertEqual([r for r in self.rows(lines["asking"]) if r[0] == "[x]"],
                         [("[x]", "bl.test", works, ok), ("[x]", "bl2.test", checking, "")])
        unchecked = text("kWindowSaysUnchecked", "en")
        self.assertEqual([r for r in self.rows(lines["cancelled"]) if r[0] == "[x]"],
                         [("[x]", "bl.test", works, ok),
                          ("[x]", "bl2.test", unchecked, not_checked)])
        self.assertEqual(self.notice(lines["cancelled"]), text("kWindowCancelled", "en"))


class ZoneBoxRefusals(WindowTest):

    def test_query_names_and_full_width_dots_and_blanks_are_refused_with_what_to_do(self):
        # typed, what the refusal says it is (its text and arguments), its fix
        cases = [("2.0.0.127.bl.spamcop.net",
                  ("kNoteQueryName", "2.0.0.127.bl.spamcop.net", "bl.spamcop.net", "127.0.0.2"),
                  ("kFixQueryName", "2.0.0.127.bl.spamcop.net", "bl.spamcop.net")),
                 ("bl\u3002spamcop\u3002net", ("kNoteFullWidthDots", "blspamcopnet"),
                  ("kFixHalfWidthInput",)),
                 ("bl.spamcop\uff0enet", ("kNoteFullWidthDots", "bl.spamcopnet"),
                  ("kFixHalfWidthInput",)),
                 ("bl.spamcop\u3000.net", ("kNoteFullWidthBlanks", "bl.spamcop.net"),
                  ("kFixHalfWidthInput",))]
        for language, _ in LANGUAGES:
            steps = []
            for typed, _, _ in cases:
                steps += ["type", "add-edit", typed, "click", "add", "notice"]
            lines = self.drive(self.folder(), language, *steps, "zones")
            notices = [l[len("notice: "):] for l in lines if l.startswith("notice: ")]
            for (typed, what, fix), notice in zip(cases, notices):
                with self.subTest(language=language, typed=typed):
                    self.assertEqual(notice, text("kWindowZoneRefused", language,
                                                  text(what[0], language, *what[1:]),
                                                  text(fix[0], language, *fix[1:])))
            self.assertEqual(len(notices), len(cases))
            # Nothing was added.
            self.assertEqual([r[1] for r in self.rows(lines) if r[0] == "[x]"], ["bl.test"])


class AddressBox(WindowTest):

    def test_a_bracketed_address_is_taken_and_a_refused_one_clears_the_last_result(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                lines = parts(self.drive(
                    self.folder(), language, "type", "address-edit", "[127.0.0.2]",
                    "click", "look-up", "mark", "taken", "results", "notice",
                    "type", "address-edit", "127.0.0", "click", "look-up", "mark", "refused",
                    "results", "notice"))
                # The answer first, then the query name asked.
                answer = text("kWindowLookUpListed", language, "127.0.0.2", "1", "1", "bl.test")
                self.assertEqual([r[1:3] for r in self.rows(lines["taken"])],
                                 [("127.0.0.2", ""), ("2.0.0.127.bl.test", "127.0.0.2")])
                self.assertEqual(self.notice(lines["taken"]), answer)
                self.assertEqual(self.rows(lines["refused"]), [])
                self.assertEqual(self.notice(lines["refused"]),
                                 text("kWindowAddressBad", language, "127.0.0"))


if __name__ == "__main__":
    unittest.main()
