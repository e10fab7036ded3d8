"""Varnok Setup.exe's words, driven as test_window drives it (its display, its prefix, its
WindowTest): each zone's verdict in words with an icon and, in its info tip, the console's name
for it; the list's notes in the information bar over the zones, not among them; a starter
zone ticked, or a zone added, checked at once and keeping what its list is; Look up's answer
before its query names. Each in both languages."""
import unittest

import harness
import test_window
from test_window import LANGUAGES, WindowTest, cells, parts, said_verdict, text

# The icons the zone rows show: works, have a look, harms mail (or is no zone); none without
# a verdict.
WORKS, LOOK, HARM = "0", "1", "2"


def setUpModule():
    test_window.setUpModule()


def tearDownModule():
    test_window.tearDownModule()


def signs(lines):
    """The lines of a "signs" step: [(icon, tip)]."""
    return [tuple(l[len("sign "):].split(" | ", 1)) for l in lines if l.startswith("sign ")]


class Verdicts(WindowTest):

    def test_each_verdict_in_words_with_its_icon_and_its_name_in_the_tip(self):
        # zone: the console's verdict on it through the rules below, and the row's icon.
        zones = {"bl.test": ("ok", WORKS), "bl2.test": ("ok slow", LOOK),
                 "notest.test": ("no-test-entry", HARM), "nosuch.test": ("no-answer", LOOK),
                 "misspelt.test": ("misspelt-zone", HARM),
                 "refuses.test": ("refuses-resolver", HARM),
                 "every.test": ("lists-everything", HARM), "list.dnswl.org": ("allow-list", HARM),
                 "dbl.spamhaus.org": ("domain-list", LOOK)}
        rules = {"bl2.test": harness.slow(1.3), "nosuch.test": harness.REFUSED}
        folder = self.folder(rbl="".join(z + "\r\n" for z in zones).encode())
        for language, _ in LANGUAGES:
            with harness.resolver(rules, timeout=3):
                lines = self.drive(folder, language, "zones", "signs", "zones")
                console = self.console(folder, language, "--zones", "--dll",
                                       harness.winpath(folder.dll))
            rows = self.rows(lines)
            shown = dict(zip([r[1] for r in rows], zip(rows, signs(lines))))
            for zone, (token, want_icon) in zones.items():
                with self.subTest(language=language, zone=zone):
                    self.assertIn("zone %s: %s" % (zone, token), console)
                    (box, _, verdict, meaning), (icon, tip) = shown[zone]
                    self.assertEqual(verdict, said_verdict(token, language))
                    self.assertEqual(icon, want_icon)
                    self.assertEqual(tip, text("kWindowZoneTip", language, zone, verdict,
                                               meaning, token))
            # The machine's names stay out of the rows.
            tokens = [token for token, _ in zones.values()]
            self.assertEqual([r for r in rows if r[2] in tokens], [])


class InformationBar(WindowTest):

    def test_the_lists_notes_stand_over_the_zones_as_a_problem_or_as_information(self):
        cases = [
            # label, list, the bar's lines: (text, its line or None for the file)
            ("a remark after a zone, and a byte order mark",
             b"\xef\xbb\xbfbl.test\r\nnotest.test # remark\r\n",
             [("kWindowBarLineInfo", "1"), ("kWindowBarLineProblem", "2")]),
            ("every zone switched off", b"#bl.test\r\n", [("kWindowBarFileProblem", None)]),
            ("no note", b"bl.test\r\n", []),
        ]
        for language, _ in LANGUAGES:
            for label, rbl, want in cases:
                with self.subTest(language=language, list=label):
                    folder = self.folder(rbl=rbl)
                    lines = self.drive(folder, language, "info-bar", "zones", "overlaps")
                    bar = [l[len("info-bar: "):] for l in lines if l.startswith("info-bar: ")]
                    if not want:
                        self.assertEqual(bar, ["(hidden)"])
                    self.assertEqual(len(bar), max(len(want), 1), bar)
                    for got, (name, line) in zip(bar, want):
                        start = text(name, language, *([line] if line else []), "{2}")
                        start = start.split("{2}")[0] if line else start.split(": ")[0]
                        self.assertTrue(got.startswith(start), (got, start))
                    # The zone list holds zones only.
                    self.assertEqual([r for r in self.rows(lines) if " " in r[1]], [])
                    self.assertEqual([l for l in lines if l.startswith("overlap")], [])


class CheckedAtOnce(WindowTest):

    def test_a_starter_zone_ticked_and_a_zone_added_are_checked_without_saving(self):
        starter = "bl.spamcop.net"
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n")
                # The starter zone's answer comes late, so that the row is seen waiting for it.
                with harness.resolver({starter: harness.slow(2, harness.NXDOMAIN)}, timeout=4):
                    lines = parts(self.drive(
                        folder, language, "tick", starter, "on", "type", "add-edit", "bl2.test",
                        "click", "add", "mark", "asking", "zones", "wait", "5",
                        "mark", "answered", "zones", "signs", "zones"))
                lists = text("kWindowStarterSpamCop", language)
                asking = {r[1]: r for r in self.rows(lines["asking"])}
                self.assertEqual(asking[starter],
                                 ("[x]", starter, text("kWindowChecking", language), lists))
                answered = {r[1]: r for r in self.rows(lines["answered"])}
                # its answer came late: slow as well
                self.assertEqual(answered[starter][2],
                                 said_verdict("no-test-entry slow", language))
                self.assertEqual(answered["bl2.test"][2], said_verdict("ok", language))
                # What the list is stays in the tip, after the advice the row shows.
                tips = dict(zip([r[1] for r in self.rows(lines["answered"])],
                                signs(lines["answered"])))
                self.assertIn(lists, tips[starter][1])
                self.assertIn("no-test-entry", tips[starter][1])
                with open(folder.rbl_path, "rb") as f:
                    self.assertEqual(f.read(), b"bl.test\r\n")


class LookingUp(WindowTest):

    def test_look_up_says_its_answer_before_the_query_names(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\nnotest.test\r\nbl2.test\r\n")
                lines = parts(self.drive(folder, language, "type", "address-edit",
                                         "10.20.30.40", "click", "look-up", "mark", "listed",
                                         "results", "notice", "type", "address-edit",
                                         "192.0.2.99", "click", "look-up", "mark", "none",
                                         "results", "notice"))
                separator = text("kListSeparator", language)
                listed = text("kWindowLookUpListed", language, "10.20.30.40", "2", "3",
                              separator.join(["bl.test", "bl2.test"]))
                none = text("kWindowLookUpNotListed", language, "192.0.2.99", "3")
                for part, address, answer in (("listed", "10.20.30.40", listed),
                                              ("none", "192.0.2.99", none)):
                    results = [cells(l)[1] for l in lines[part] if l[:1] == "["]
                    self.assertEqual(results[0], [address, "", answer])
                    reversed_address = ".".join(reversed(address.split(".")))
                    self.assertEqual([r[0] for r in results[1:]],
                                     [reversed_address + "." + zone
                                      for zone in ("bl.test", "notest.test", "bl2.test")])
                    self.assertEqual(self.notice(lines[part]), answer)


if __name__ == "__main__":
    unittest.main()
