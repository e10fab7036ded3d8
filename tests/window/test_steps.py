"""The steps Varnok Setup.exe leads its user through, driven as test_window drives the window:
from the shipped list to the filter rule's header line on the clipboard, the list installed
before, the keyboard alone, the names a screen reader reads, the least size, a list opened
from inside a zip, and closing with changes not saved. Each in both languages where its words
matter; the readmes' first steps are the window's steps word for word."""
import glob
import os
import tempfile
import shutil
import unittest

import harness
from test_window import LANGUAGES, MESSAGE, PREFIX, TOP, WindowTest, parts, text
from test_window import setUpModule, tearDownModule  # noqa: F401  (the display and prefix)

with open(os.path.join(TOP, "packaging", "varnok.rbl"), "rb") as f:
    SHIPPED = f.read()
STEPS = ["kWindowStepChoose", "kWindowStepTry", "kWindowStepInstall", "kWindowStepRule",
         "kWindowStepRestart"]
RULE_LINE = "X-Varnok-HitFlag: 1"
# The marks before a step, by the text that puts them there.
MARKS = {"kWindowStepDone": "done", "kWindowStepNext": "next", "kWindowStepLater": "later"}


class StepsTest(WindowTest):

    def steps(self, lines, language):
        """Each step of the steps box of a "texts" step, as "done", "next" or "later"; each
        step's words checked against the catalog's."""
        at = [i for i, l in enumerate(lines) if l.startswith("steps: ")][-1]
        shown = [lines[at][len("steps: "):]] + lines[at + 1:at + len(STEPS)]
        marks = []
        for step, line in zip(STEPS, shown):
            found = [mark for name, mark in MARKS.items()
                     if line == text(name, language, text(step, language))]
            self.assertEqual(len(found), 1, (line, step))
            marks += found
        return marks

    def said(self, lines, prefix):
        return [l[len(prefix):] for l in lines if l.startswith(prefix)][-1]

    def notices(self, lines):
        return [l[len("notice: "):] for l in lines if l.startswith("notice: ")]


class Path(StepsTest):

    def test_from_the_shipped_list_to_the_filter_rule(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=SHIPPED)
                shutil.copy(MESSAGE, folder.dir)
                lines = parts(self.drive(
                    folder, language, "mark", "opened", "texts", "notice", "default", "focus",
                    "tick", "bl.spamcop.net", "on", "mark", "ticked", "texts", "default",
                    "click", "save", "mark", "saved", "texts", "notice", "default",
                    "drop", harness.winpath(os.path.join(folder.dir, "test-listed.eml")),
                    "mark", "tried", "texts", "default", "results",
                    "click", "copy", "mark", "copied", "notice", "clipboard", "mark", "rule",
                    "texts"))
                opened = lines["opened"]
                # Every zone unticked: what to do first, in one sentence, with its button.
                self.assertEqual(self.steps(opened, language),
                                 ["next", "later", "later", "later", "later"])
                self.assertEqual(self.notices(opened)[-1], text("kWindowFirstStep", language))
                self.assertIn("default save", opened)
                self.assertIn("focus zones", opened)
                self.assertEqual(self.steps(lines["ticked"], language)[0], "next")
                # Saved where it was unpacked: ready to install, no restart yet.
                saved = lines["saved"]
                self.assertEqual(self.steps(saved, language),
                                 ["done", "next", "later", "later", "later"])
                self.assertIn(text("kWindowSaved", language, "varnok.rbl", "varnok.rbl.bak"),
                              self.notices(saved))
                self.assertIn(text("kWindowSavedReady", language), self.notices(saved))
                self.assertNotIn(text("kWindowSavedInstalled", language), self.notices(saved))
                self.assertIn("default try", saved)
                tried = lines["tried"]
                self.assertIn("test-listed.eml", [l.split(" | ")[0][4:] for l in tried
                                                  if l[:1] == "["])
                self.assertEqual(self.steps(tried, language),
                                 ["done", "done", "next", "later", "later"])
                self.assertIn("default install", tried)
                # The filter rule's exact header line, on the clipboard and in its box.
                copied = lines["copied"]
                self.assertEqual(self.said(copied, "clipboard: "), RULE_LINE)
                self.assertEqual(self.said(lines["rule"], "rule-edit: "), RULE_LINE)
                self.assertEqual(self.notices(copied),
                                 [text("kWindowRuleCopied", language, RULE_LINE),
                                  text("kWindowRuleHow", language, RULE_LINE)])

    def test_the_installed_list_opens_next_time_and_its_steps_are_the_rule_and_the_restart(self):
        # The folder Install remembered, in the user's local application data folder.
        local = [d for d in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData",
                                                   "Local"))
                 if os.path.basename(os.path.dirname(os.path.dirname(d))) != "Public"]
        self.assertTrue(local, "no user folder in the prefix")
        remembered = os.path.join(local[0], "Varnok", "installed-folder.txt")
        os.makedirs(os.path.dirname(remembered), exist_ok=True)
        self.addCleanup(lambda: os.path.exists(remembered) and os.remove(remembered))
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\n")
                with open(remembered, "wb") as f:
                    f.write(harness.winpath(folder.dir).encode("utf-8") + b"\r\n")
                lines = self.drive(None, language, "title", "texts", "default", "tick",
                                   "bl2.test", "on", "click", "save", "notice")
                self.assertEqual(self.said(lines, "title: "),
                                 text("kWindowTitleInstalled", language))
                self.assertEqual(self.said(lines, "list-label: "),
                                 text("kWindowListLabelInstalled", language,
                                      harness.winpath(folder.rbl_path)))
                self.assertEqual(self.steps(lines, language),
                                 ["done", "done", "done", "next", "next"])
                self.assertIn("default copy", lines)
                # The list the mail client reads: saving it is followed by a restart.
                self.assertIn(text("kWindowSavedInstalled", language), self.notices(lines))
                self.assertNotIn(text("kWindowSavedReady", language), self.notices(lines))

    def test_try_messages_opens_in_the_windows_folder_with_its_title(self):
        folder = self.folder(rbl=b"bl.test\r\n")
        shutil.copy(MESSAGE, folder.dir)
        # The name alone: the dialog finds it in the folder it opened in.
        lines = self.drive(folder, "ja", "click", "try", "dialog", "pick", "test-listed.eml",
                           "results")
        self.assertIn("dialog: " + text("kWindowTryTitle", "ja"), lines)
        self.assertEqual([l.split(" | ")[0][4:] for l in lines if l[:1] == "["][:1],
                         ["test-listed.eml"])

    def test_a_list_inside_a_zip_is_not_saved_there(self):
        zip_folder = os.path.join(tempfile.mkdtemp(prefix="varnok-temp-"),
                                  "Temp1_varnok-1.0-win32.zip")
        os.makedirs(zip_folder)
        self.addCleanup(shutil.rmtree, os.path.dirname(zip_folder))
        folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\n", parent=zip_folder)
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                lines = self.drive(folder, language, "notice", "texts", "zones")
                self.assertEqual(self.notices(lines)[0],
                                 text("kWindowInZip", language, harness.winpath(zip_folder)))
                self.assertIn("save: %s (disabled)" % text("kWindowSaveButton", language),
                              lines)
                self.assertTrue(all(r[0] == "[-]" for r in self.rows(lines)))


class Keyboard(StepsTest):

    def test_the_window_works_from_the_keyboard_alone(self):
        folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\nnotest.test\r\n")
        path = harness.winpath(folder.rbl_path)
        lines = parts(self.drive(
            folder, "en", "mark", "opened", "focus",
            # Space ticks the row focused on opening; a label's access key moves to its box.
            "keys", "space", "mark", "space", "zones", "keys", "alt+z", "mark", "alt+z", "focus",
            "type", "add-edit", "bl3.test", "keys", "enter", "mark", "added", "zones", "notice",
            "keys", "alt+i", "mark", "alt+i", "focus", "keys", "alt+l", "mark", "alt+l", "focus",
            "keys", "delete", "mark", "deleted", "zones",
            # Tab to Save and press it with Enter: Save goes off while the list is checked,
            # and hands the focus on.
            "keys", "tab", "tab", "tab", "tab", "mark", "tabbed", "focus",
            "keys", "enter", "mark", "saved", "notice", "focus",
            "write", path, "other.test\\r\\n", "keys", "f5", "mark", "f5", "zones",
            "keys", "alt+l", "space", "ctrl+s", "mark", "ctrl+s", "notice"))
        self.assertEqual(lines["opened"], ["focus zones"])
        self.assertIn(("[ ]", "bl.test"), [r[:2] for r in self.rows(lines["space"])])
        self.assertEqual(lines["alt+z"], ["focus add-edit"])
        self.assertIn(("[x]", "bl3.test"), [r[:2] for r in self.rows(lines["added"])])
        self.assertEqual(lines["alt+i"], ["focus address-edit"])
        self.assertEqual(lines["alt+l"], ["focus zones"])
        # Delete removed the selected row, the first.
        self.assertNotIn("bl.test", [r[1] for r in self.rows(lines["deleted"])])
        self.assertEqual(lines["tabbed"], ["focus save"])
        self.assertIn(text("kWindowSaved", "en", "varnok.rbl", "varnok.rbl.bak"),
                      self.notices(lines["saved"]))
        # The zones, where the next step is, rather than no control at all.
        self.assertEqual(self.said(lines["saved"], "focus "), "zones")
        # F5 read the list anew from the disk.
        self.assertEqual([r[1] for r in self.rows(lines["f5"]) if r[0] == "[x]"], ["other.test"])
        self.assertIn(text("kWindowSaved", "en", "varnok.rbl", "varnok.rbl.bak"),
                      self.notices(lines["ctrl+s"]))
        with open(folder.rbl_path, "rb") as f:
            self.assertEqual(f.read(), b"#other.test\r\n")

    def test_escape_cancels_a_check_and_asks_before_dropping_changes(self):
        with harness.resolver({"bl.test": harness.slow(20)}, timeout=30):
            lines = self.drive(self.folder(), "en", "wait", "1", "keys", "escape", "notice",
                               "texts", start="open")
        self.assertIn(text("kWindowCancelled", "en"), self.notices(lines))
        self.assertIn("cancel: %s (disabled)" % text("kWindowCancelButton", "en"), lines)
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\n")
                lines = self.drive(folder, language, "tick", "bl2.test", "on", "keys", "escape",
                                   "box", "answer", "cancel", "title", "keys", "escape",
                                   "answer", "yes", "close")
                self.assertIn("box: " + text("kWindowUnsaved", language), lines)
                self.assertIn("buttons: %s | %s | %s" % (
                    text("kWindowSaveChoice", language), text("kWindowDontSave", language),
                    "Cancel" if language == "en" else "\u30ad\u30e3\u30f3\u30bb\u30eb"), lines)
                # Cancel keeps the window; Save saves, then it closes.
                self.assertIn("title: " + text("kWindowTitle", language), lines)
                self.assertEqual(lines[-1].split()[:2], ["exit", "0"])
                with open(folder.rbl_path, "rb") as f:
                    self.assertEqual(f.read(), b"bl.test\r\nbl2.test\r\n")


class Screen(StepsTest):

    def test_every_control_has_a_name_for_a_screen_reader(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder()
                lines = self.drive(folder, language, "names")
                names = dict(l[len("name "):].split(": ", 1) for l in lines
                             if l.startswith("name "))
                self.assertEqual([c for c, name in names.items() if not name], [])
                self.assertEqual(names["notice"], text("kWindowNoticeName", language))
                self.assertEqual(names["results"], text("kWindowResultsName", language))
                self.assertEqual(names["zones"], text("kWindowListLabel", language,
                                                      harness.winpath(folder.rbl_path))
                                 .replace("&", ""))

    def test_at_its_least_size_nothing_overlaps_or_is_cut_off(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                lines = self.drive(self.folder(), language, "shrink", "overlaps")
                self.assertEqual([l for l in lines if l.startswith(("overlap", "outside"))], [])
                width, height = map(int, self.said(lines, "size ").split("x"))
                # The least size is small: a window that refused to shrink proves nothing.
                self.assertLess(width, 1000)
                self.assertLess(height, 700)

    def test_the_balloon_beside_a_refused_zone_goes_when_the_box_changes(self):
        lines = self.drive(self.folder(), "en", "type", "add-edit", "http://zen.spamhaus.org/",
                           "click", "add", "balloon", "type", "add-edit", "zen", "balloon")
        self.assertEqual([l for l in lines if l.startswith("balloon ")],
                         ["balloon add-edit", "balloon none"])


class Readmes(unittest.TestCase):

    def test_the_readmes_first_steps_are_the_windows_steps(self):
        for name, language in (("README.txt", "en"), ("README-ja.txt", "ja")):
            with open(os.path.join(TOP, "packaging", name), encoding="utf-8-sig") as f:
                lines = [l.rstrip() for l in f]
            for step in STEPS:
                with self.subTest(readme=name, step=step):
                    self.assertIn(text(step, language), lines)


if __name__ == "__main__":
    unittest.main()

