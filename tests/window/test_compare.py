"""The window's Compare lists under Wine on a virtual display, in the DNS sandbox: good mail and
spam whose listings the comparison's console test knows (test_try_compare), dropped on the
window's two boxes; its rows' counts beside varnok-try --good --spam on the same folders, the
zones advised against marked and switched off in the main window's list (which stays unsaved),
the table saved as varnok-try's CSV, Cancel, and input it refuses. Both languages where the
words matter."""
import csv
import os
import shutil
import tempfile
import unittest

import harness
import test_try_compare as mail
from harness import zone_list
from test_window import (LANGUAGES, WindowTest, cells, left_by, parts, setUpModule,  # noqa: F401
                         tearDownModule, text)


def table_rows(path):
    """The CSV's rows as dicts, the wait (a time, never the same twice) left out."""
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.DictReader(f))
    for row in rows:
        del row["wait ms"]
    return rows


def share(count, all):
    return "%.1f%%" % (100.0 * int(count) / int(all))


class Comparing(WindowTest):

    def mail_folder(self):
        folder = self.folder(rbl=zone_list(mail.ZONES).encode())
        mail.write_mail(folder)
        return folder, [harness.winpath(os.path.join(folder.dir, side)) for side in ("good", "spam")]

    def console_table(self, folder, good, spam, language):
        path = os.path.join(folder.dir, "console-%s.csv" % language)
        harness.run_try(["--dll", harness.winpath(folder.dll), "--lang", language, "--good", good,
                         "--spam", spam, "--csv", harness.winpath(path)], cwd=folder.dir)
        return table_rows(path)

    def test_rows_count_as_the_console_the_advised_zones_go_off_and_the_csv_is_saved(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder, (good, spam) = self.mail_folder()
                saved = os.path.join(tempfile.mkdtemp(prefix="varnok-compare-"), "mine.csv")
                self.addCleanup(shutil.rmtree, os.path.dirname(saved))
                with harness.resolver(mail.RULES):
                    lines = parts(self.drive(
                        folder, language, "click", "compare-lists", "window", "compare",
                        "drop-on", "good", good, "drop-on", "spam", spam, "mark", "compared",
                        "results", "notice", "click", "save-table", "pick",
                        harness.winpath(saved), "mark", "saved", "notice", "click",
                        "switch-off", "mark", "off", "notice", "texts", "window", "main",
                        "zones"))
                    console = self.console_table(folder, good, spam, language)
                rows = [cells(l)[1] for l in lines["compared"] if l[:1] == "["]
                self.assertEqual([r[0] for r in rows],
                                 mail.ZONES + [text("kCompareWholeList", language)])
                against = text("kWindowCompareNotAdvised", language, "{1}").split("{1}")[0]
                for row, want in zip(rows, console):
                    with self.subTest(zone=want["zone"]):
                        self.assertEqual(row[1:3], [
                            text("kWindowCompareCount", language, want[flagged], want[all],
                                 share(want[flagged], want[all]))
                            for flagged, all in [("good flagged", "good messages"),
                                                 ("spam flagged", "spam messages")]])
                        self.assertEqual(row[5], want["spam flagged by this zone alone"] or "-")
                # zen.spamhaus.org flags good mail (its policy ranges, with the way out), and
                # list.dnswl.org flags good mail and catches nothing of its own; bl.test is kept.
                marked = {r[0]: r[7].startswith(against) for r in rows[:-1]}
                self.assertEqual(marked, {"bl.test": False, "zen.spamhaus.org": True,
                                          "list.dnswl.org": True})
                self.assertIn(text("kCompareUseSblXbl", language).strip(), rows[1][7])
                self.assertIn("notice: " + text("kCompareHeading", language, "10", "10"),
                              lines["compared"])
                # The table saved is varnok-try's.
                self.assertIn("notice: " + text("kWindowTableSaved", language,
                                                harness.winpath(saved)), lines["saved"])
                self.assertEqual(table_rows(saved), console)
                # The advised zones unticked in the main window, whose list is not saved.
                separator = text("kListSeparator", language)
                self.assertIn("notice: " + text("kWindowCompareSwitchedOff", language,
                                                "zen.spamhaus.org" + separator +
                                                "list.dnswl.org"), lines["off"])
                self.assertIn("switch-off: %s (disabled)" % text("kWindowCompareSwitchOff",
                                                                  language), lines["off"])
                boxes = {r[1]: r[0] for r in self.rows(lines["off"]) if r[1] in mail.ZONES}
                self.assertEqual(boxes, {"bl.test": "[x]", "zen.spamhaus.org": "[ ]",
                                         "list.dnswl.org": "[ ]"})
                with open(folder.rbl_path, "rb") as f:
                    self.assertEqual(f.read(), zone_list(mail.ZONES).encode())

    def test_cancel_ends_the_comparison_within_a_second(self):
        folder, (good, spam) = self.mail_folder()
        # One spam message whose lookup is never answered keeps the run going.
        folder.write(os.path.join("spam", "silent.eml"), mail.message("192.0.2.99", 99))
        with harness.resolver({**mail.RULES, "99.2.0.192.bl.test": harness.SILENT}, timeout=30):
            lines = self.drive(folder, "en", "click", "compare-lists", "window", "compare",
                               "drop-on", "good", good, "drop-busy-on", "spam", spam, "wait",
                               "1", "count", "Varnok Setup.exe", "click", "cancel", "wait", "1",
                               "count", "Varnok Setup.exe", "results", "notice", "texts",
                               "window", "main", "pid")
        counts = [l for l in lines if l.startswith("count ")]
        # The window and its second run, then the window alone.
        self.assertEqual(counts, ["count 2", "count 1"])
        self.assertEqual([l for l in lines if l[:1] == "["], [])
        self.assertIn("notice: " + text("kWindowCancelled", "en"), lines)
        for control, words in [("compare", "kWindowCompareRunButton"),
                               ("save-table", "kWindowSaveTableButton")]:
            self.assertIn("%s: %s%s" % (control, text(words, "en"),
                                        " (disabled)" if control == "save-table" else ""), lines)
        self.assertEqual(left_by(lines), [])

    def test_what_it_cannot_compare_is_said_with_what_to_do(self):
        folder, (good, spam) = self.mail_folder()
        message = good + "\\1.eml"
        cases = [
            ("a message on both sides", ("drop-on", "good", good, "drop-on", "spam", message),
             text("kCompareBothSides", "en", harness.winpath(os.path.join(
                 folder.dir, "good", "1.eml")))),
            ("one side only", ("drop-on", "good", good, "click", "compare"),
             text("kWindowCompareNeedBoth", "en")),
            ("a drop beside the boxes", ("drop-on", "results", good),
             text("kWindowCompareDropOnBox", "en")),
        ]
        for label, steps, words in cases:
            with self.subTest(label):
                with harness.resolver(mail.RULES):
                    lines = self.drive(folder, "en", "click", "compare-lists", "window",
                                       "compare", *steps, "results", "notice")
                self.assertEqual([l for l in lines if l[:1] == "["], [])
                notice = " ".join(l[len("notice: "):] for l in lines if l.startswith("notice"))
                self.assertIn(words.strip().lower(), notice.lower())


if __name__ == "__main__":
    unittest.main()
