"""End-to-end tests of varnok-try at the Windows console, with the real varnok.dll under Wine in
the DNS sandbox: the ways Windows users ask for the help, --zones taking only the file after
it, a saved message refused as a zone list, --dll naming a folder, the ".txt" Notepad adds;
the wait for Enter in a console of its own (a pseudo-terminal is Wine's console: a program
started on it alone is a double-click, one started by cmd is run from a prompt); file names
of any characters and paths over 260 characters; the temporary folder the plug-in's ANSI
paths can hold."""
import os
import shutil
import unittest

import harness
from harness import LISTED, run_in_console, settings

PRESS_ENTER = "Press Enter to close this window."


class CommandLineTest(harness.TryTestCase):

    def test_help_as_windows_users_ask(self):
        status, want = harness.run_try(["--help"]).status_and_lines()
        self.assertEqual(status, 0)
        for asked in ["/?", "-?", "-h", "/help", "/HELP", "-H"]:
            with self.subTest(asked):
                status, lines = harness.run_try([asked]).status_and_lines()
                self.assertEqual((status, lines), (0, want))

    def test_zones_takes_only_the_file_after_it(self):
        folder = self.folder()
        message = folder.message("test-listed.eml", LISTED)
        dll = ["--dll", harness.winpath(folder.dll)]
        # The message before --zones is never read as the zone list.
        run = harness.run_try([message, "--zones", *dll], relay=True)
        status, lines = run.status_and_lines()
        self.assertEqual(status, 2)
        self.assertTrue(lines[0].startswith("varnok-try: --zones checks a zone list, so %s is "
                                            "not read as one" % message), lines)
        self.assertNotIn("Call ws2_32.gethostbyname", run.stderr)
        # A message named as the zone list: refused in a sentence, and nothing looked up.
        run = harness.run_try(["--zones", message, *dll], relay=True)
        status, lines = run.status_and_lines()
        self.assertEqual(status, 1)
        self.assertTrue(lines[0].startswith(message + " is a saved message, not a zone list"),
                        lines)
        self.assertIn("nothing was looked up", "\n".join(lines))
        self.assertFalse([l for l in lines if l.startswith("zone ")])
        self.assertNotIn("Call ws2_32.gethostbyname", run.stderr)
        # A real zone list right after it is read and asked, options after it still count.
        run = harness.run_try(["--zones", harness.winpath(folder.rbl_path), "--raw"], relay=True)
        status, lines = run.status_and_lines()
        self.assertEqual((status, [l for l in lines if l.startswith("zone ")]),
                         (0, ["zone bl.test: ok"]))
        self.assertIn("Call ws2_32.gethostbyname", run.stderr)

    def test_dll_names_a_folder(self):
        folder = self.folder()
        message = folder.message("m.eml", LISTED)
        for dll in [harness.winpath(folder.dir), harness.winpath(folder.dir) + "\\"]:
            with self.subTest(dll):
                status, lines = harness.run_try(["--dll", dll, message]).status_and_lines()
                self.assertEqual(status, 0, lines)
                self.assertEqual(lines[0], "plug-in: %s, zone list %s (run from a copy)"
                                 % (harness.winpath(folder.dll), harness.winpath(folder.rbl_path)))
                self.assertIn("X-Varnok-Hit: 2.0.0.127.bl.test", lines)
                status, lines = harness.run_try(
                    ["--zones", "--offline", "--dll", dll]).status_and_lines()
                self.assertIn("zone bl.test: unchecked", lines)

    def test_notepad_added_txt(self):
        # label, whether the old varnok.rbl stays beside the .txt, what is said from the line
        # that names the .txt on; the doctor and the dry run say the same.
        extensions = ["The \".txt\" shows in Explorer once file name extensions are shown: on "
                      "Windows 11, View > Show > File name extensions; on Windows 10, tick "
                      "View > File name extensions."]
        cases = [("the .txt alone", False,
                  ["There is a file %s:", "Notepad added \".txt\" to the name when it saved "
                   "the list. Rename it to varnok.rbl: take the \".txt\" off its name.",
                   *extensions]),
                 ("the old list beside the .txt", True,
                  ["There is also a file %s:", "Notepad's \"Save as\" leaves the old varnok.rbl "
                   "as it was, and the plug-in reads only varnok.rbl.", "If the \".txt\" file "
                   "holds your edited list, delete the old varnok.rbl, then rename the "
                   "\".txt\" file to varnok.rbl.", *extensions])]
        for label, old_stays, said in cases:
            folder = self.folder(rbl="#bl.test\r\n")
            shutil.copyfile(folder.rbl_path, folder.rbl_path + ".txt")
            if not old_stays:
                os.remove(folder.rbl_path)
            said = [said[0] % (harness.winpath(folder.rbl_path) + ".txt"), *said[1:]]
            for args in (["--zones"], [folder.message("m.eml", LISTED)]):
                with self.subTest(label, args=args):
                    status, lines = harness.run_try(
                        ["--dll", harness.winpath(folder.dll), *args]).status_and_lines()
                    self.assertEqual(status, 1)
                    self.assertIn(said[0], lines)
                    at = lines.index(said[0])
                    self.assertEqual(lines[at:at + len(said)], said)
        # The ".txt" named as the list is checked, and said to be a name the plug-in never
        # reads, after the heading that names it.
        named = self.folder(rbl="bl.test\r\n")
        os.rename(named.rbl_path, named.rbl_path + ".txt")
        status, lines = harness.run_try(["--zones", harness.winpath(named.rbl_path) + ".txt",
                                         "--offline"]).status_and_lines()
        self.assertIn("zone bl.test: unchecked", lines)
        never = harness.said("kNamePlugInNeverReads", "en", "varnok.rbl.txt", "varnok.rbl")
        self.assertIn(never[0], lines)
        self.assertTrue(lines[lines.index(never[0]) - 1].startswith("read as the plug-in reads "
                                                                    "it: "), lines)
        # Without the ".txt" file, no word of Notepad.
        os.remove(folder.rbl_path + ".txt")
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "--zones"]).status_and_lines()
        self.assertFalse([l for l in lines if "Notepad" in l])


class ConsoleOfItsOwnTest(harness.TryTestCase):

    def test_double_click_and_drop_wait_for_enter(self):
        folder = self.folder()
        program = harness.winpath(self.program_in(folder))
        message = folder.message("dropped.eml", LISTED)
        # label, arguments, what its output shows
        cases = [("a double-click runs the doctor on the list beside it", [], "zone bl.test: ok"),
                 ("files dropped on it are tried", [message], "X-Varnok-Hit: 2.0.0.127.bl.test")]
        for label, args, shows in cases:
            with self.subTest(label):
                status, shown, waited = run_in_console([program, *args], cwd="/",
                                                       enter_after=PRESS_ENTER)
                self.assertIn(shows, shown)
                self.assertTrue(waited, "ended without waiting for Enter:\n" + shown)
                self.assertEqual(status, 0, shown)
                self.assertEqual(shown.rstrip().split("\n")[-1], PRESS_ENTER)

    def test_from_a_prompt_nothing_waits(self):
        folder = self.folder()
        args = ["--zones", harness.winpath(folder.rbl_path), "--offline"]
        # Started by cmd, a prompt: its console holds cmd too.
        status, shown, _ = run_in_console(["cmd", "/c", harness.winpath(
            harness.program_path("varnok-try")), *args], cwd="/", timeout=30)
        self.assertEqual(status, 0, shown)
        self.assertIn("zone bl.test: unchecked", shown)
        self.assertNotIn(PRESS_ENTER, shown)
        # Output sent to a file, in a console of its own all the same: a script's run.
        status, lines = harness.run_try(args).status_and_lines()
        self.assertEqual(status, 0)
        self.assertNotIn(PRESS_ENTER, lines)
        # And with no arguments from a prompt, what to type is said instead of any doctor.
        status, lines = harness.run_try([]).status_and_lines()
        self.assertEqual((status, lines[-1]), (2, "run varnok-try --help to see how it is used"))


class FileNamesTest(harness.TryTestCase):
    """Messages, folders, wildcards, --zones FILE and --dll PATH with names the ANSI code page
    has no letters for: Japanese under code page 1252 (LANG=C.UTF-8), accented under code
    page 932 (LANG=ja_JP.UTF-8); and paths over 260 characters."""

    def check_names(self, locale, word):
        env = {"LANG": locale}
        top = self.folder(rbl=None)
        plugin = os.path.join(top.dir, word + "-dll")
        os.makedirs(plugin)
        shutil.copyfile(harness.DLL, os.path.join(plugin, "varnok.dll"))
        with open(os.path.join(plugin, "varnok.rbl"), "wb") as f:
            f.write(b"bl.test\r\n")
        mail = os.path.join(top.dir, word + "-mail")
        os.makedirs(mail)
        for name in ["a-" + word + ".eml", "b-" + word + ".eml"]:
            with open(os.path.join(mail, name), "wb") as f:
                f.write(LISTED)
        zones = os.path.join(top.dir, word + ".rbl")
        with open(zones, "wb") as f:
            f.write(b"bl.test\r\nbl2.test\r\n")
        dll = ["--dll", harness.winpath(os.path.join(plugin, "varnok.dll")), "--lang", "en"]
        # label, arguments, the messages tried
        cases = [
            ("a message", [harness.winpath(os.path.join(mail, "a-" + word + ".eml"))], 1),
            ("a folder", [harness.winpath(mail)], 2),
            ("a wildcard", [harness.winpath(mail) + "\\*" + word + ".eml"], 2),
            ("relative", [word + "-mail\\b-" + word + ".eml"], 1),
        ]
        for label, args, tried in cases:
            with self.subTest(locale=locale, case=label):
                status, lines = harness.run_try(
                    [*dll, *args], cwd=top.dir, env=env).status_and_lines()
                self.assertEqual(status, 0, lines)
                self.assertEqual(len([l for l in lines if l.startswith("message: ")]), tried)
                self.assertEqual(lines.count("X-Varnok-Hit: 2.0.0.127.bl.test"), tried)
        with self.subTest(locale=locale, case="--zones FILE"):
            status, lines = harness.run_try(
                ["--zones", harness.winpath(zones), *dll], env=env).status_and_lines()
            self.assertEqual([l for l in lines if l.startswith("zone ")],
                             ["zone bl.test: ok", "zone bl2.test: ok"])
            self.assertEqual(status, 0, lines)
        with self.subTest(locale=locale, case="--dll FOLDER"):
            status, lines = harness.run_try(
                ["--zones", "--dll", harness.winpath(plugin)], env=env).status_and_lines()
            self.assertEqual(([l for l in lines if l.startswith("zone ")], status),
                             (["zone bl.test: ok"], 0))

    def test_japanese_names_in_code_page_1252(self):
        self.check_names("C.UTF-8", "日本語のメール")

    def test_accented_names_in_code_page_932(self):
        self.check_names("ja_JP.UTF-8", "Éléonore-Ærø")

    def test_paths_over_260_characters(self):
        folder = self.folder()
        deep = harness.deep_folder(folder.dir, 300)
        message = os.path.join(deep, "listed.eml")
        with open(message, "wb") as f:
            f.write(LISTED)
        zones = os.path.join(deep, "zones.rbl")
        with open(zones, "wb") as f:
            f.write(b"bl.test\r\n")
        dll = ["--dll", harness.winpath(folder.dll)]
        for label, args in [("a message", [harness.winpath(message)]),
                            ("a folder", [harness.winpath(deep)]),
                            ("a wildcard", [harness.winpath(deep) + "\\*.eml"])]:
            with self.subTest(label):
                status, lines = harness.run_try([*dll, *args]).status_and_lines()
                self.assertEqual(status, 0, lines)
                self.assertIn("message: " + harness.winpath(message), lines)
                self.assertIn("X-Varnok-Hit: 2.0.0.127.bl.test", lines)
        status, lines = harness.run_try(["--zones", harness.winpath(zones)]).status_and_lines()
        self.assertEqual(([l for l in lines if l.startswith("zone ")], status),
                         (["zone bl.test: ok"], 0))


    def test_japanese_path_longer_in_utf8_than_the_plugin_cuts(self):
        # Under code page 932 a Japanese letter is two bytes, in UTF-8 three: a path of 200
        # ANSI bytes is whole for the plug-in, and its zone list is the varnok.rbl beside it.
        folder = self.folder(rbl=None)
        plugin = folder.dir
        while len(harness.winpath(plugin).encode("cp932")) < 200:
            plugin = os.path.join(plugin, "日本語のフォルダー名" * 2)
        os.makedirs(plugin)
        self.assertGreater(len(harness.winpath(plugin).encode("utf-8")), 270)
        shutil.copyfile(harness.DLL, os.path.join(plugin, "varnok.dll"))
        with open(os.path.join(plugin, "varnok.rbl"), "wb") as f:
            f.write(b"bl.test\r\n")
        dll = harness.winpath(os.path.join(plugin, "varnok.dll"))
        status, lines = harness.run_try(["--zones", "--offline", "--dll", dll, "--lang", "en"],
                                        env={"LANG": "ja_JP.UTF-8"}).status_and_lines()
        self.assertEqual(([l for l in lines if l.startswith("zone ")], status),
                         (["zone bl.test: unchecked"], 0), lines)


class TemporaryFolderTest(harness.TryTestCase):

    def test_temporary_folder_the_ansi_code_page_cannot_hold(self):
        # The plug-in reads its paths through the ANSI functions: under code page 1252 a
        # Japanese temporary folder cannot hold its copy, which then runs from one that can.
        folder = self.folder()
        temp = os.path.join(folder.dir, "一時")
        os.makedirs(temp)
        message = folder.message("m.eml", LISTED)
        program = harness.winpath(harness.program_path("varnok-try"))
        out = os.path.join(folder.dir, "out.txt")
        line = 'set TMP=%s& set TEMP=%s& %s --dll %s %s > %s' % (
            harness.winpath(temp), harness.winpath(temp), program, harness.winpath(folder.dll),
            message, harness.winpath(out))
        run = harness.run_wine(["cmd", "/c", line], env={"LANG": "C.UTF-8"})
        with open(out, "rb") as f:
            lines = f.read().decode("cp437").replace("\r\n", "\n").split("\n")
        self.assertEqual(run.returncode, 0, lines)
        said = [l for l in lines if l.startswith("The temporary folder ")]
        self.assertEqual(len(said), 1, lines)
        at = lines.index(said[0])
        self.assertEqual(lines[at:at + 1], [
            "The temporary folder %s has characters that code page 1252 cannot hold, and the "
            "plug-in reads its paths in that code page." % harness.winpath(temp).replace("一時", "??")])
        following = lines[at + 1]
        self.assertRegex(following, r"^The plug-in's copy runs from [A-Z]:\\.*"
                         r"varnok-try-\d+-\d+ instead\.$")
        self.assertIn("X-Varnok-Hit: 2.0.0.127.bl.test", lines)
        # Removed afterwards, wherever it was; nothing was left in the user's one.
        used = following[len("The plug-in's copy runs from "):-len(" instead.")]
        if used.startswith("Z:"):
            used = used[2:].replace("\\", "/")
        else:
            used = os.path.join(settings.WINEPREFIX, "drive_" + used[0].lower(),
                                used[3:].replace("\\", "/"))
        self.assertFalse(os.path.exists(used), used)
        self.assertEqual(os.listdir(temp), [])


if __name__ == "__main__":
    unittest.main()
