"""Install in Varnok Setup.exe, driven as test_window drives the window (its Xvfb, prefix and
driver): a list with zones that would flag every message is installed only with them unticked,
after a question that names each; a list changed on disk since its check is checked before it
is installed; a folder the mail client does not read (Downloads, a folder below PlugIns) is
installed into only when the user says so; after an install the window edits the installed list
and the folder is remembered for the next start."""
import glob
import os
import shutil
import tempfile
import unittest

import harness
from test_window import (LANGUAGES, PREFIX, WindowTest, parts, setUpModule,  # noqa: F401
                         tearDownModule, text)

HIT_FLAG = "X-Varnok-HitFlag: 1"


class InstallTest(WindowTest):

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def place(self, *names):
        """A folder made as names below a temporary folder, removed after the test: its path."""
        top = tempfile.mkdtemp(prefix="varnok-install-")
        self.addCleanup(shutil.rmtree, top)
        target = os.path.join(top, *names)
        os.makedirs(target)
        return target

    def remembered(self):
        """What the window keeps for its next start: the installed folder's line."""
        found = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local",
                                       "Varnok", "installed-folder.txt"))
        self.assertEqual(len(found), 1, found)
        return self.read(found[0])


class Harm(InstallTest):

    def test_harmful_zones_are_named_and_installed_only_unticked(self):
        listed = b"bl.test\r\nevery.test\r\nrefuses.test\r\n"
        # Cancel installs nothing and leaves the list as it was.
        folder = self.folder(rbl=listed)
        target = self.place("Mail", "PlugIns")
        lines = self.drive(folder, "en", "click", "install", "pick", harness.winpath(target),
                           "answer", "cancel", "notice")
        self.assertEqual(self.notice(lines), text("kWindowNothingInstalled", "en"))
        self.assertEqual(os.listdir(target), [])
        self.assertEqual(self.read(folder.rbl_path), listed)
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=listed)
                target = self.place("Mail", "PlugIns")
                lines = parts(self.drive(
                    folder, language, "click", "install", "pick", harness.winpath(target),
                    "mark", "asked", "box", "answer", "yes",
                    "mark", "installed", "notice", "zones", "title", "texts"))
                asked = "\n".join(lines["asked"])
                self.assertIn(text("kWindowHarmHeading", language, "2"), asked)
                for zone, harm in (("every.test", text("kWindowHarmListsEverything", language)),
                                   ("refuses.test", text("kWindowHarmRefuses", language,
                                                         "127.255.255.254"))):
                    self.assertIn(text("kWindowHarmZone", language, zone, harm), asked)
                self.assertNotIn("bl.test:", asked)
                # Untick them and install: the list saved with them switched off, then copied.
                unticked = b"bl.test\r\n#every.test\r\n#refuses.test\r\n"
                self.assertEqual(self.read(folder.rbl_path), unticked)
                self.assertEqual(self.read(os.path.join(target, "varnok.rbl")), unticked)
                self.assertEqual(self.read(os.path.join(target, "varnok.dll")),
                                 self.read(folder.dll))
                installed = lines["installed"]
                self.assertIn("notice: " + text("kWindowInstalled", language, "varnok.dll",
                                                "varnok.rbl", harness.winpath(target), HIT_FLAG),
                              installed)
                # The window goes on with the installed list, and says so.
                self.assertIn("title: " + text("kWindowTitleInstalled", language), installed)
                rbl_there = harness.winpath(os.path.join(target, "varnok.rbl"))
                self.assertIn("list-label: " + text("kWindowListLabelInstalled", language,
                                                     rbl_there), installed)
                self.assertEqual([r[1:3] for r in self.rows(installed) if r[0] == "[x]"],
                                 [("bl.test", text("kWindowSaysWorks", language))])
                self.assertEqual(self.remembered(),
                                 (harness.winpath(target) + "\\\r\n").encode("utf-8"))

    def test_a_list_changed_since_its_check_is_checked_before_it_is_installed(self):
        # Notepad makes bl.test every.test after the window checked the list: the install
        # checks it again, and so finds the harm the first check could not see.
        folder = self.folder(rbl=b"bl.test\r\n")
        target = self.place("PlugIns")
        lines = self.drive(folder, "en", "write", harness.winpath(folder.rbl_path),
                           "every.test\\r\\n", "click", "install", "pick",
                           harness.winpath(target), "box", "answer", "yes", "notice", "zones")
        said = "\n".join(lines)
        self.assertIn(text("kWindowHarmZone", "en", "every.test",
                           text("kWindowHarmListsEverything", "en")), said)
        self.assertEqual(self.read(os.path.join(target, "varnok.rbl")), b"#every.test\r\n")
        self.assertIn(("[ ]", "every.test", ""), [r[:3] for r in self.rows(lines)])


class Folders(InstallTest):

    def test_a_folder_the_mail_client_does_not_read_is_asked_about_first(self):
        # the folder below a temporary one, the language, the question and its arguments
        # (the chosen folder's own names left out), the answer
        cases = [
            (("Downloads",), "en", "kWindowInstallElsewhere", (), "no"),
            (("Mail", "PlugIns", "varnok"), "ja", "kWindowInstallBelowPlugIns",
             (("Mail", "PlugIns"),), "no"),
            (("Mail",), "en", "kWindowInstallHoldsPlugIns", (("Mail", "PlugIns"),), "yes"),
        ]
        for names, language, question, others, answer in cases:
            with self.subTest(folder=names):
                folder = self.folder()
                target = self.place(*names)
                if question == "kWindowInstallHoldsPlugIns":
                    os.mkdir(os.path.join(target, "PlugIns"))
                top = target[:-len(os.path.join(*names))]
                arguments = [harness.winpath(target)] + [
                    harness.winpath(os.path.join(top, *other)) for other in others]
                lines = self.drive(folder, language, "click", "install", "pick",
                                   harness.winpath(target), "box", "answer", answer, "notice")
                self.assertIn("box: " + text(question, language, *arguments), lines)
                there = sorted(n for n in os.listdir(target) if n != "PlugIns")
                if answer == "no":
                    self.assertEqual(self.notice(lines),
                                     text("kWindowNothingInstalled", language))
                    self.assertEqual(there, [])
                else:
                    self.assertEqual(there, ["varnok.dll", "varnok.rbl"])


if __name__ == "__main__":
    unittest.main()
