"""Varnok Setup.exe under Wine on a virtual display (Xvfb, started here and stopped after),
in the DNS sandbox, driven by window-driver.exe through the controls' own messages: what it
shows on opening beside what varnok-try says of the same list, Check again after the DNS
server's answers changed, switching zones and Save's exact bytes and backup, a save that
fails or meets a list changed on disk, the names it refuses, one address, the keyboard, a
close while a check runs, another folder opened (and what it asks first) and messages tried
from the file dialog. Each in both languages where its words matter."""
import glob
import itertools
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

import harness
from harness import settings

WINDOW = os.environ.get("VARNOK_WINDOW", "")
DRIVER = os.environ.get("VARNOK_WINDOW_DRIVER", "")
JAPANESE = {"LANG": "ja_JP.UTF-8"}
ENGLISH = {"LANG": "C.UTF-8"}
LANGUAGES = (("en", ENGLISH), ("ja", JAPANESE))
# The seconds a drive may take: beyond the driver's own bound on each step, short of ctest's.
DRIVE_SECONDS = 240
START_SECONDS = 30
desktops = itertools.count(1)
LIST = (b"# my zones\r\nbl.test\r\n#bl2.test\r\nnotest.test # remark\r\nrefuses.test\r\n"
        b"#zen.spamhaus.org\r\n")
display = None
# The window's programs run in a Wine prefix of their own, with a wineserver of their own. A
# program given a display in the project's prefix can give one to the desktop that the other
# tests' programs share, where a message box must return at once; once that display is gone,
# they hang there instead.
PREFIX = settings.WINEPREFIX + "-window"
IN_PREFIX = dict(os.environ, WINEPREFIX=PREFIX)
TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def setUpModule():
    global display
    harness.require_sandbox()
    subprocess.run([os.path.join(TOP, "scripts", "wine-prefix.sh")], env=IN_PREFIX, check=True)
    # Its server started here, and kept: Wine's server opens the programs' files, and one
    # started by a drive in a resolver's mount namespace would not see the mounts that
    # harness.read_only makes in this one.
    subprocess.run(["wineserver", "-p"], env=IN_PREFIX, check=True)
    remove_tables_of_killed_windows()
    # Install asks once whether to check the lists every day: asked already for these tests,
    # whose Install says only what it copied (test_watch asks it).
    daily_check_asked(True)
    display = Display()


def daily_check_asked(asked):
    """Makes Install find its question on the daily check asked already, or not yet."""
    for local in glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Local")):
        marker = os.path.join(local, "Varnok", "daily-check-asked.txt")
        if asked:
            os.makedirs(os.path.dirname(marker), exist_ok=True)
            with open(marker, "wb") as f:
                f.write(b"asked\r\n")
        elif os.path.exists(marker):
            os.remove(marker)


def tearDownModule():
    end_window_programs()
    # Nothing of the prefix outlives the display it was given.
    subprocess.run(["wineserver", "-k"], env=IN_PREFIX)
    display.stop()
    remove_tables_of_killed_windows()


def remove_tables_of_killed_windows():
    """The driver ends the window it started by killing it, which leaves its last dry run's
    table in the temporary folder: removed, so that a process id used again finds none."""
    for temp in temporary_folders():
        for name in os.listdir(temp):
            if name.startswith("Varnok Setup "):
                os.remove(os.path.join(temp, name))


def temporary_folders():
    """Wine's temporary folders in the window's prefix, a user each."""
    return glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "Temp"))


def left_by(lines):
    """What the window whose process id the driver's "pid" step wrote in lines has left in the
    temporary folder: the table of a dry run ("Varnok Setup PID.csv", its ".partial") and the
    folder of the plug-in's copy ("varnok-try-PID-...")."""
    pid = [l.split()[1] for l in lines if l.startswith("pid ")][-1]
    return [name for temp in temporary_folders() for name in os.listdir(temp)
            if name.startswith(("Varnok Setup %s." % pid, "varnok-try-%s-" % pid))]


def end_window_programs():
    """Ends whatever a drive left running (the window, its second run, the driver, the desktop
    it runs on), found by this build's paths in their command lines: Wine gives a process its
    Windows command line, and the paths name this tree's build alone, so no other test's
    program matches. The names of those it ended."""
    ended = {}
    # Without the two paths (the test run outside ctest) a mark would match every process.
    if not WINDOW or not DRIVER:
        return []
    marks = [harness.winpath(WINDOW).lower(), harness.winpath(DRIVER).lower(), DRIVER.lower()]
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if int(pid) != os.getpid() and any(m in line.lower() for m in marks):
            try:
                os.kill(int(pid), signal.SIGKILL)
                ended[int(pid)] = line[:120]
            except OSError:
                pass
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(os.path.exists("/proc/%d" % p) for p in ended):
        time.sleep(0.1)
    return list(ended.values())


class Display:
    """An Xvfb server of the test's own, on the first free display number it finds."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0",
                                        "1280x900x24", "-nolisten", "tcp"],
                                       pass_fds=(write,), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.name = ":" + f.readline().strip()
        # The display number comes before the server takes its first clients' windows: a
        # screenshot of the root window is the proof that it does.
        deadline = time.monotonic() + 20
        while subprocess.run(["xwd", "-root", "-silent", "-display", self.name],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb on %s takes no clients" % self.name)
            time.sleep(0.2)
        # Even then, Wine's display driver fails on a server this young (Xvfb 21 under Wine 8:
        # "no driver could be loaded"); a second later it does not.
        time.sleep(1)

    def stop(self):
        self.server.terminate()
        self.server.wait(10)


def text(name, language, *arguments):
    return "\n".join(harness.said(name, language, *arguments))


# Each verdict's name in the console, the words the window shows for it.
VERDICT_WORDS = {
    "ok": "kWindowSaysWorks", "no-test-entry": "kWindowSaysNotFound",
    "no-answer": "kWindowSaysNoAnswer", "misspelt-zone": "kWindowSaysMisspelt",
    "refuses-resolver": "kWindowSaysRefused", "resolver-rewrites": "kWindowSaysRewrites",
    "lists-everything": "kWindowSaysListsEverything", "allow-list": "kWindowSaysAllowList",
    "domain-list": "kWindowSaysDomainList",
}


def said_verdict(token, language):
    """The window's words for the console's verdict ("ok slow": "works, but slow")."""
    words = text(VERDICT_WORDS[token.split()[0]], language)
    return text("kWindowSaysSlow", language, words) if token.endswith(" slow") else words


def cells(line):
    """A list line written by the driver: (box, [cells])."""
    return line[:3], line[4:].split(" | ")


def parts(lines):
    """The driver's lines cut at its "mark" lines: {mark: the lines after it, up to the next}."""
    cut = {"": []}
    at = ""
    for line in lines:
        if line.startswith("mark "):
            at = line[len("mark "):]
            cut[at] = []
        else:
            cut[at].append(line)
    return cut


class WindowTest(harness.TryTestCase):

    def drive(self, folder, language, *steps, start="start"):
        """The driver's lines for the window on folder (a PluginFolder, or None for none given)
        in language, after start, then steps."""
        env = dict(JAPANESE if language == "ja" else ENGLISH, DISPLAY=display.name,
                   WINEPREFIX=PREFIX)
        handle, out = tempfile.mkstemp(prefix="varnok-window-", suffix=".txt")
        os.close(handle)
        self.addCleanup(os.remove, out)
        where = harness.winpath(folder.dir) if folder else "-"
        # A desktop of the window's own, whose Wine process takes this display: the one the
        # other tests' programs share has none. Each drive names a new one: the last drive's
        # desktop closes a moment after its programs end, and a program started on it then
        # never runs, while its explorer waits on.
        stderr = ""
        # Under load, Wine's explorer now and then makes the desktop and never starts the
        # driver on it: a drive whose driver has not said "started" in START_SECONDS is ended
        # and made once more, on a new desktop.
        for attempt in (1, 2):
            desktop = "/desktop=varnok-window-%d-%d,1280x900" % (os.getpid(), next(desktops))
            with tempfile.TemporaryFile() as err:
                run = harness.start_wine(["explorer", desktop, DRIVER, "--out",
                                          harness.winpath(out), start, harness.winpath(WINDOW),
                                          language, where, *steps], env=env, stderr=err)
                started = self.driver_started(out, run)
                try:
                    run.wait(DRIVE_SECONDS if started else 0)
                except subprocess.TimeoutExpired:
                    run.kill()
                    run.wait()
                    stderr = "the drive ran past %d s" % DRIVE_SECONDS if started else ""
                finally:
                    # The driver ends the window after its last step and when a step fails;
                    # this ends what is left when the driver itself could not.
                    left = end_window_programs()
                err.seek(0)
                stderr += err.read().decode("latin-1")[-3000:]
            if started:
                break
        with open(out, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[:1], ["started"], "the driver never started on two desktops")
        lines = lines[1:]
        said = "\n".join(lines + ["left running: %s" % p for p in left]) + "\n" + stderr[-3000:]
        failed = [l for l in lines if l.startswith(("driver failed", "timeout "))]
        self.assertEqual(failed, [], said)
        self.assertEqual(lines[-1:], ["done"], said)
        return lines[:-1]

    def driver_started(self, out, run):
        """Whether the driver wrote its first line to out within START_SECONDS, or ended."""
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline and run.poll() is None:
            with open(out, encoding="utf-8") as f:
                if f.readline():
                    return True
            time.sleep(0.2)
        return run.poll() is not None

    def rows(self, lines):
        """The zone list's lines of a "zones" step: [(box, zone, verdict, meaning)]."""
        return [(cells(l)[0], *cells(l)[1]) for l in lines if l[:1] == "["]

    def notice(self, lines):
        return [l[len("notice: "):] for l in lines if l.startswith("notice: ")][-1]

    def console(self, folder, language, *args):
        run = harness.run_try(["--lang", language, *args],
                              env=JAPANESE if language == "ja" else ENGLISH)
        return run.output_lines("cp932" if language == "ja" else "cp437")

    def client_folder(self, files):
        """A mail client's plug-in folder (named PlugIns) holding files (name: bytes), removed
        after the test."""
        top = tempfile.mkdtemp(prefix="varnok-client-")
        self.addCleanup(shutil.rmtree, top)
        target = os.path.join(top, "PlugIns")
        os.mkdir(target)
        for name, data in files.items():
            with open(os.path.join(target, name), "wb") as f:
                f.write(data)
        return target


class Opening(WindowTest):

    def test_the_window_shows_the_doctors_verdicts_and_notes(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=LIST)
                lines = self.drive(folder, language, "zones", "info-bar")
                rows = self.rows(lines)
                console = self.console(folder, language, "--zones", "--dll",
                                       harness.winpath(folder.dll))
                verdicts = [(zone, verdict) for box, zone, verdict, _ in rows if box == "[x]"]
                self.assertEqual(verdicts, [(l.split()[1][:-1], said_verdict(l.split(": ")[1],
                                                                              language))
                                            for l in console if l.startswith("zone ")])
                # The information bar says each line's note and its fix, as the console's note
                # line (what the plug-in makes of it) and its "what to do" line give them.
                lines_said = [l.strip() for l in console]

                def said(name, number, which):
                    start = text(name, language, number, "{2}").split("{2}")[0].strip()
                    found = [l for l in lines_said if l.startswith(start)]
                    self.assertTrue(found, (name, number, lines_said))
                    return found[which][len(start):].strip().rstrip("\u3002")
                head = re.escape(text("kWindowBarLineProblem", language, "{1}", "{2}")
                                 .split("{2}")[0]).replace(re.escape("{1}"), r"(\d+)")
                bar = [re.match(head, l[len("info-bar: "):]) for l in lines
                       if l.startswith("info-bar: ")]
                self.assertTrue(bar and all(bar), lines)
                for note in bar:
                    number = note.group(1)
                    self.assertEqual(note.string[note.end():],
                                     text("kNoteFile", language,
                                          said("kNoteLineToFix", number, 0),
                                          # the fix's line stands under "what to do", last
                                          said("kFixLine", number, -1)))
                ok = [r for r in rows if r[1] == "bl.test"][0]
                self.assertEqual(ok, ("[x]", "bl.test", said_verdict("ok", language),
                                     text("kWindowVerdictOk", language)))
                self.assertIn(("[ ]", "bl2.test", "", text("kWindowZoneOff", language)), rows)
                self.assertIn(("[ ]", "zen.spamhaus.org", "",
                               text("kWindowStarterSpamhaus", language)), rows)
                # The starter zones the list does not name are offered after its own.
                self.assertEqual([r[1] for r in rows[-3:]],
                                 ["bl.spamcop.net", "psbl.surriel.com", "b.barracudacentral.org"])


class CheckingAgain(WindowTest):

    def test_check_again_asks_the_dns_server_of_its_time(self):
        # A DNS server that answers the .invalid name the first time only: as one that
        # invented answers until the user chose another. The first check blames it for
        # every.test's answers; Check again asks the name anew and blames the zone.
        probe = "varnok-try-probe.invalid"
        folder = self.folder(rbl=b"bl.test\r\nevery.test\r\n")
        with harness.resolver({probe: harness.every_name("203.0.113.80", once=True)}) as view:
            lines = parts(self.drive(folder, "en", "mark", "first", "zones", "click", "check",
                                     "mark", "again", "zones"))
        def verdicts(part):
            return [(zone, verdict) for box, zone, verdict, _ in self.rows(lines[part])
                    if box == "[x]"]
        ok = said_verdict("ok", "en")
        self.assertEqual(verdicts("first"),
                         [("bl.test", ok), ("every.test", said_verdict("resolver-rewrites", "en"))])
        self.assertEqual(verdicts("again"),
                         [("bl.test", ok), ("every.test", said_verdict("lists-everything", "en"))])
        self.assertEqual(view.names().count(probe), 2, view.names())


class OpeningAnother(WindowTest):

    def test_open_folder_shows_that_folders_zones_and_asks_first_when_edits_are_unsaved(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                first = self.folder(rbl=b"bl.test\r\n")
                other = self.folder(rbl=b"bl2.test\r\n#notest.test\r\n")
                mine, theirs = harness.winpath(first.dir), harness.winpath(other.dir)
                label = "list-label: " + text("kWindowListLabel", language, "{1}")
                lines = parts(self.drive(
                    first, language, "click", "open", "pick", theirs, "mark", "opened", "zones",
                    "texts", "tick", "bl.spamcop.net", "on", "mark", "asked", "click", "open",
                    "pick", mine, "box", "answer", "cancel", "zones", "texts",
                    "click", "open", "pick", mine, "answer", "no", "mark", "dropped", "zones"))
                opened = self.rows(lines["opened"])
                self.assertEqual([r[:3] for r in opened if r[1] in ("bl2.test", "notest.test")],
                                 [("[x]", "bl2.test", said_verdict("ok", language)),
                                  ("[ ]", "notest.test", "")])
                self.assertNotIn("bl.test", [r[1] for r in opened])
                self.assertIn(label.replace("{1}", harness.winpath(other.rbl_path)),
                              lines["opened"])
                # The list has an edit: Open folder... asks before it drops it; on Cancel the
                # window stays on the list with its edit, on Don't save it drops it.
                self.assertIn("box: " + text("kWindowUnsaved", language), lines["asked"])
                ticked = [("[x]" if r[1] == "bl.spamcop.net" else r[0], r[1]) for r in opened]
                self.assertEqual([r[:2] for r in self.rows(lines["asked"])], ticked)
                self.assertIn(label.replace("{1}", harness.winpath(other.rbl_path)),
                              lines["asked"])
                self.assertEqual([r[:3] for r in self.rows(lines["dropped"]) if r[0] == "[x]"],
                                 [("[x]", "bl.test", said_verdict("ok", language))])
                with open(other.rbl_path, "rb") as f:
                    self.assertEqual(f.read(), b"bl2.test\r\n#notest.test\r\n")


class Saving(WindowTest):

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_save_writes_the_zones_shown_and_keeps_every_other_line(self):
        original = ("# \u30e1\u30e2\r\n#bl.test\r\nbl2.test\n#  zen.spamhaus.org\r\n# tail"
                    .encode("utf-8"))
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=original)
                lines = self.drive(folder, language, "tick", "bl.test", "on", "tick", "bl2.test",
                                   "off", "type", "add-edit", "bl2.test", "enter", "add-edit",
                                   "select", "zen.spamhaus.org", "click", "remove",
                                   "click", "save", "notice", "zones")
                self.assertEqual(self.read(folder.rbl_path),
                                 "# \u30e1\u30e2\r\nbl.test\r\nbl2.test\n# tail"
                                 .encode("utf-8"))
                self.assertEqual(self.read(folder.rbl_path + ".bak"), original)
                self.assertFalse(os.path.exists(folder.rbl_path + ".new"))
                self.assertIn("notice: " + text("kWindowSaved", language, "varnok.rbl",
                                                "varnok.rbl.bak"), lines)
                # Checked again after the save: the zones as the plug-in now reads them.
                rows = self.rows(lines)
                self.assertEqual([(r[1], r[2]) for r in rows if r[0] == "[x]"],
                                 [("bl.test", said_verdict("ok", language)),
                                  ("bl2.test", said_verdict("ok", language))])

    def test_a_new_list_from_the_starter_zones(self):
        folder = self.folder(rbl=None)
        lines = self.drive(folder, "en", "notice", "tick", "bl.spamcop.net", "on",
                           "click", "save", "notice")
        self.assertIn("notice: " + text("kNoZoneList", "en", harness.winpath(folder.rbl_path)),
                      lines)
        self.assertIn("notice: " + text("kWindowListMissing", "en", "varnok.rbl"), lines)
        self.assertEqual(self.read(folder.rbl_path), b"bl.spamcop.net\r\n")
        self.assertFalse(os.path.exists(folder.rbl_path + ".bak"))
        self.assertIn("notice: " + text("kWindowSavedNew", "en", "varnok.rbl"), lines)

    def test_a_failed_save_leaves_the_old_list_whole(self):
        for where in ("file", "folder"):
            with self.subTest(read_only=where):
                folder = self.folder(rbl=LIST)
                path = folder.rbl_path if where == "file" else folder.dir
                with harness.read_only(path):
                    lines = self.drive(folder, "en", "tick", "bl2.test", "on", "click", "save",
                                       "notice")
                self.assertEqual(self.read(folder.rbl_path), LIST)
                self.assertFalse(os.path.exists(folder.rbl_path + ".new"))
                prefix = text("kWindowSaveFailed", "en", harness.winpath(folder.rbl_path),
                              "{2}").split("{2}")[0]
                self.assertTrue(self.notice(lines).startswith(prefix), self.notice(lines))

    def test_a_list_changed_on_disk_is_not_overwritten_without_asking(self):
        folder = self.folder(rbl=LIST)
        path = harness.winpath(folder.rbl_path)
        theirs = b"bl2.test\r\n"
        lines = self.drive(folder, "en", "tick", "bl2.test", "on",
                           "write", path, "bl2.test\\r\\n", "click", "save", "box",
                           "answer", "no", "notice")
        self.assertIn("box: " + text("kWindowChangedOnDisk", "en", path), lines)
        self.assertEqual(self.notice(lines), text("kWindowSaveDeclined", "en"))
        self.assertEqual(self.read(folder.rbl_path), theirs)
        lines = self.drive(folder, "en", "tick", "bl2.test", "off", "write", path,
                           "other.test\\r\\n", "click", "save", "answer", "yes", "notice")
        self.assertEqual(self.read(folder.rbl_path), b"#bl2.test\r\n")
        self.assertEqual(self.read(folder.rbl_path + ".bak"), b"other.test\r\n")


class Refusals(WindowTest):

    def test_names_the_plug_in_would_misread_are_refused_with_the_doctors_words(self):
        typed = ["\uff5a\uff45\uff4e.spamhaus.org", "http://zen.spamhaus.org/", "127.0.0.2",
                 "zen.spamhaus.org # mine", "zen .spamhaus.org"]
        for language, env in LANGUAGES:
            folder = self.folder(rbl=LIST)
            steps = []
            for name in typed:
                steps += ["type", "add-edit", name, "click", "add", "notice"]
            notices = [l[len("notice: "):] for l in
                       self.drive(folder, language, *steps, "zones") if l.startswith("notice: ")]
            for name, notice in zip(typed, notices):
                with self.subTest(language=language, typed=name):
                    # The doctor's note on a list of that one line, as varnok-try says it.
                    one = self.folder(rbl=(name + "\r\n").encode("utf-8"))
                    console = self.console(one, language, "--zones", "--dll",
                                           harness.winpath(one.dll))
                    # The note says what the plug-in makes of line 1; "what to do" its fix.
                    def said(name):
                        start = text(name, language, "1", "{2}").split("{2}")[0]
                        found = [l for l in console if l.startswith(start)]
                        self.assertTrue(found, (name, console))
                        return found[0][len(start):].rstrip("\u3002")
                    what, fix = said("kNoteLineToFix"), said("kFixLine")
                    if name == "127.0.0.2":
                        # Where the console names its own command, the window its own box.
                        fix = text("kWindowFixAddress", language, name)
                    if name.endswith("# mine"):
                        # Where the console speaks of the line, the window of what saving does.
                        what = text("kWindowZoneWithRemark", language, "zen.spamhaus.org")
                        fix = text("kWindowFixZoneAlone", language)
                    want = text("kWindowZoneRefused", language, "{1}", "{2}")
                    self.assertEqual(notice, want.replace("{1}", what).replace("{2}", fix))


class Looking(WindowTest):

    def test_one_address_in_every_zone(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\nbl2.test\r\n")
                lines = self.drive(folder, language, "type", "address-edit", "127.0.0.2",
                                   "enter", "address-edit", "results", "notice",
                                   "type", "address-edit", "127.0.0", "click", "look-up",
                                   "notice")
                # The answer comes first (test_words), then a line a query name.
                results = [cells(l)[1] for l in lines if l[:1] == "["][1:]
                self.assertEqual([r[:2] for r in results],
                                 [["2.0.0.127.bl.test", "127.0.0.2"],
                                  ["2.0.0.127.bl2.test", "127.0.0.2"]])
                self.assertTrue(results[0][2].startswith(text("kMeaningListed", language)))
                notices = [l for l in lines if l.startswith("notice: ")]
                both = text("kListSeparator", language).join(["bl.test", "bl2.test"])
                self.assertEqual(notices[0], "notice: " + text("kWindowLookUpListed", language,
                                                                "127.0.0.2", "2", "2", both))
                self.assertEqual(notices[1], "notice: " + text("kWindowAddressBad", language,
                                                                "127.0.0"))


class Faces(WindowTest):

    def test_problems_with_the_plug_in_or_the_list_are_said_with_what_to_do(self):
        folder = self.folder(rbl="bl.test\r\n".encode("utf-16"))
        lines = self.drive(folder, "en", "notice", "zones", "texts")
        self.assertIn("notice: " + text("kWindowCannotEditUtf16", "en"), lines)
        self.assertTrue(all(r[0] == "[-]" for r in self.rows(lines)))
        self.assertIn("save: " + text("kWindowSaveButton", "en") + " (disabled)", lines)
        folder = self.folder()
        os.remove(folder.dll)
        lines = self.drive(folder, "ja", "notice")
        self.assertIn("notice: " + text("kWindowNoPlugIn", "ja", harness.winpath(folder.dll)),
                      lines)
        folder = self.folder()
        folder.write("varnok.dll", "bl.test\r\n")
        lines = self.drive(folder, "en", "notice", "texts")
        self.assertIn("notice: " + text("kWindowDllIsText", "en", harness.winpath(folder.dll)),
                      lines)
        # Nothing is tried with it or installed.
        for control in ("try", "install"):
            self.assertIn([l for l in lines if l.startswith(control + ": ")][0][-len("(disabled)"):],
                          ["(disabled)"])

    def test_the_controls_in_both_languages_with_their_access_keys(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                lines = self.drive(self.folder(), language, "title", "texts", "overlaps",
                                   "escape", "close", start="start")
                self.assertIn("title: " + text("kWindowTitle", language), lines)
                for control, name in (("save", "kWindowSaveButton"), ("add", "kWindowAddButton"),
                                      ("look-up", "kWindowLookUpButton")):
                    label = text(name, language)
                    self.assertIn("&", label)
                    self.assertIn("%s: %s" % (control, label), lines)
                self.assertEqual([l for l in lines if l.startswith("overlap")], [])
                # Esc with nothing running closes the window.
                self.assertEqual(lines[-1].split()[:2], ["exit", "0"])

    def test_closing_during_a_check_ends_it_and_cancel_frees_the_window(self):
        with harness.resolver({"bl.test": harness.slow(20)}, timeout=30):
            folder = self.folder()
            lines = self.drive(folder, "en", "close", start="open")
            status, seconds = lines[-1].split()[1:]
            self.assertEqual(status, "0")
            self.assertLess(float(seconds), 3)
            lines = self.drive(folder, "en", "wait", "1", "click", "cancel", "notice", "texts",
                               "zones", "close", start="open")
            self.assertIn("notice: " + text("kWindowCancelled", "en"), lines)
            self.assertIn("cancel: %s (disabled)" % text("kWindowCancelButton", "en"), lines)
            # The zone whose check was cancelled says so, not that it is being checked.
            self.assertIn(("[x]", "bl.test", text("kWindowSaysUnchecked", "en"),
                           text("kWindowNotChecked", "en")), self.rows(lines))


def dll_version(data):
    """The file version in a DLL's version resource, as "a.b.c.d"."""
    at = data.index(b"\xbd\x04\xef\xfe") + 8
    high, low = struct.unpack_from("<II", data, at)
    return "%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)


def with_version(data, major):
    """The DLL's bytes with its file version made major.0.0.0."""
    at = data.index(b"\xbd\x04\xef\xfe") + 8
    return data[:at] + struct.pack("<II", major << 16, 0) + data[at + 8:]


# A list without a zone that Install refuses (notest.test and refuses.test of LIST are such).
HARMLESS = b"# my zones\r\nbl.test\r\n#bl2.test\r\n#notest.test # remark\r\n"
# What the next steps name: the header line a filter rule looks for.
HIT_FLAG = "X-Varnok-HitFlag: 1"


class Installing(WindowTest):

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_install_copies_the_plug_in_and_its_list_and_says_to_restart(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=HARMLESS)
                target = self.client_folder({"varnok.rbl": b"old.test\r\n"})
                lines = self.drive(folder, language, "click", "install",
                                   "pick", harness.winpath(target), "notice")
                self.assertIn("notice: " + text("kWindowInstalled", language, "varnok.dll",
                                                "varnok.rbl", harness.winpath(target), HIT_FLAG),
                              lines)
                self.assertEqual(self.read(os.path.join(target, "varnok.dll")),
                                 self.read(folder.dll))
                self.assertEqual(self.read(os.path.join(target, "varnok.rbl")), HARMLESS)
                self.assertEqual(self.read(os.path.join(target, "varnok.rbl.bak")),
                                 b"old.test\r\n")

    def test_program_files_is_refused_with_the_reason(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                lines = self.drive(self.folder(), language, "click", "install",
                                   "pick", "C:\\Program Files", "notice")
                self.assertEqual(self.notice(lines),
                                 text("kWindowInstallProgramFiles", language,
                                      "C:\\Program Files", "C:\\Program Files"))

    def test_a_newer_plug_in_there_is_replaced_only_when_the_user_says_so(self):
        folder = self.folder()
        ours = self.read(folder.dll)
        newer = with_version(ours, 99)
        for answer, kept in (("no", True), ("yes", False)):
            with self.subTest(answer=answer):
                target = self.client_folder({"varnok.dll": newer})
                lines = self.drive(folder, "en", "click", "install", "pick",
                                   harness.winpath(target), "box", "answer", answer, "notice")
                self.assertIn("box: " + text("kWindowInstallNewer", "en", harness.winpath(target),
                                             "99.0.0.0", dll_version(ours)), lines)
                self.assertEqual(self.read(os.path.join(target, "varnok.dll")),
                                 newer if kept else ours)
                if kept:
                    self.assertEqual(self.notice(lines),
                                     text("kWindowInstallKept", "en", harness.winpath(target)))
                    self.assertFalse(os.path.exists(os.path.join(target, "varnok.rbl")))


    def test_changes_not_saved_are_saved_first_or_left_out_as_the_user_says(self):
        edited = HARMLESS.replace(b"#bl2.test", b"bl2.test")
        # the answer; the list then in the window's folder, and the one installed (None: none)
        cases = [("yes", edited, edited), ("no", HARMLESS, HARMLESS), ("cancel", HARMLESS, None)]
        for answer, ours, installed in cases:
            with self.subTest(answer=answer):
                folder = self.folder(rbl=HARMLESS)
                target = self.client_folder({})
                lines = self.drive(folder, "en", "tick", "bl2.test", "on", "click", "install",
                                   "pick", harness.winpath(target), "box", "answer", answer,
                                   "notice")
                self.assertIn("box: " + text("kWindowInstallUnsaved", "en"), lines)
                self.assertEqual(self.read(folder.rbl_path), ours)
                list_there = os.path.join(target, "varnok.rbl")
                if installed is None:
                    self.assertEqual(os.listdir(target), [])
                    self.assertEqual(self.notice(lines), text("kWindowNothingInstalled", "en"))
                    continue
                self.assertEqual(self.read(list_there), installed)
                self.assertIn("notice: " + text("kWindowInstalled", "en", "varnok.dll",
                                                "varnok.rbl", harness.winpath(target),
                                                HIT_FLAG), lines)
                if answer == "yes":
                    self.assertIn("notice: " + text("kWindowSaved", "en", "varnok.rbl",
                                                    "varnok.rbl.bak"), lines)

    def test_the_windows_own_folder_and_a_folder_without_a_list_are_refused(self):
        with_list = self.folder(rbl=LIST)
        lines = self.drive(with_list, "ja", "click", "install", "pick",
                           harness.winpath(with_list.dir), "notice")
        self.assertEqual(self.notice(lines), text("kWindowInstallSameFolder", "ja",
                                                  harness.winpath(with_list.dir)))
        self.assertEqual(sorted(os.listdir(with_list.dir)), ["varnok.dll", "varnok.rbl"])
        without = self.folder(rbl=None)
        target = self.client_folder({})
        lines = self.drive(without, "en", "click", "install", "pick", harness.winpath(target),
                           "notice")
        self.assertEqual(self.notice(lines), text("kWindowInstallNoList", "en", "varnok.rbl"))
        self.assertEqual(os.listdir(target), [])


MESSAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                       "test-listed.eml")


class Trying(WindowTest):

    def test_a_dropped_message_gives_its_hits_answers_and_totals_and_the_table_is_saved(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\nnotest.test\r\n")
                table = os.path.join(tempfile.mkdtemp(prefix="varnok-table-"), "mine.csv")
                self.addCleanup(shutil.rmtree, os.path.dirname(table))
                message = harness.winpath(MESSAGE)
                lines = self.drive(folder, language, "drop", message, "results", "notice",
                                   "click", "save-table", "pick", harness.winpath(table),
                                   "notice", "select-result", "0", "notice")
                rows = [cells(l)[1] for l in lines if l[:1] == "["]
                # The message, its address and what its mark means, its one hit (bl2.test is
                # switched off, notest.test lists nothing), then the totals and a line a zone.
                # The message by its file's name; its whole path when its line is selected.
                self.assertEqual([r[0] for r in rows],
                                 ["test-listed.eml", "", "", "",
                                  text("kWindowZonesHeading", language), "bl.test",
                                  "notest.test"])
                self.assertEqual(rows[3][1:3], ["2.0.0.127.bl.test", "127.0.0.2"])
                self.assertTrue(rows[3][3].startswith(text("kMeaningListed", language)),
                                rows[3][3])
                flagged = text("kWindowMessageFlagged", language, "1", "{2}").split("{2}")[0]
                self.assertTrue(rows[0][3].startswith(flagged), rows[0][3])
                self.assertTrue(rows[5][3].startswith(text(
                    "kWindowZoneTotals", language, "1", "1", "1", "0", "1", "0", "{7}",
                    "{8}").split("{7}")[0]), rows[5][3])
                self.assertTrue(rows[6][3].startswith(text(
                    "kWindowZoneTotals", language, "0", "1", "0", "0", "1", "0", "{7}",
                    "{8}").split("{7}")[0]), rows[6][3])
                self.assertIn("notice: " + text("kWindowTableSaved", language,
                                                harness.winpath(table)), lines)
                # The message's line selected: its whole path and what it got.
                self.assertEqual(self.notice(lines), message + ": " + rows[0][3])
                with open(table, "rb") as f:
                    saved = f.read().decode("utf-8-sig").splitlines()
                # The header row, then one a message and zone, as varnok-try --csv writes.
                self.assertEqual(len(saved), 3, saved)
                self.assertIn("bl.test", saved[1])
                self.assertIn("notest.test", saved[2])

    def test_messages_chosen_with_try_messages_give_the_table_their_drop_gives(self):
        folder = self.folder(rbl=b"bl.test\r\nnotest.test\r\n")
        other = folder.write("other.eml", b"Received: from [192.0.2.1]\r\nSubject: other\r\n"
                                          b"\r\nbody\r\n")
        messages = [harness.winpath(MESSAGE), harness.winpath(other)]
        lines = parts(self.drive(folder, "ja", "drop", *messages, "mark", "dropped", "results",
                                 "notice", "click", "try", "pick", *messages, "mark", "chosen",
                                 "results", "notice"))
        def table(part):
            """The results' lines and the notice, each time taken out (no two runs wait alike)."""
            shown = [l for l in lines[part] if l[:1] == "["] + [self.notice(lines[part])]
            return [re.sub(r"\d+(\.\d+)? ?(ミリ秒|秒)", "(time)", l) for l in shown]
        dropped = [cells(l)[1] for l in lines["dropped"] if l[:1] == "["]
        # Each message with its hits under it, from two folders, then a line a zone.
        self.assertEqual([r[0] for r in dropped if r[0]],
                         ["test-listed.eml", "other.eml", text("kWindowZonesHeading", "ja"),
                          "bl.test", "notest.test"])
        self.assertEqual(table("chosen"), table("dropped"))

    def drive_a_stuck_dry_run(self, *steps):
        """The driver's lines for a dry run of a message whose lookup is never answered (the
        zone's test entries, which the window asks on opening, are), steps taken a second after
        its drop."""
        folder = self.folder(rbl=b"bl.test\r\n")
        message = folder.write("silent.eml", b"Received: from [192.0.2.99]\r\n"
                                             b"Subject: slow\r\n\r\nbody\r\n")
        with harness.resolver({"99.2.0.192.bl.test": harness.SILENT}, timeout=30):
            return self.drive(folder, "en", "drop-busy", harness.winpath(message), "wait", "1",
                              *steps)

    def test_cancel_ends_the_second_run_within_a_second(self):
        lines = self.drive_a_stuck_dry_run("count", "Varnok Setup.exe", "click", "cancel",
                                           "wait", "1", "count", "Varnok Setup.exe", "notice",
                                           "texts", "pid")
        counts = [l for l in lines if l.startswith("count ")]
        # The window and its second run, then the window alone.
        self.assertEqual(counts, ["count 2", "count 1"])
        self.assertIn("notice: " + text("kWindowCancelled", "en"), lines)
        self.assertIn("try: %s" % text("kWindowTryButton", "en"), lines)
        self.assertIn("save-table: %s (disabled)" % text("kWindowSaveTableButton", "en"), lines)
        # Neither the copy's folder nor the half-written table stays behind.
        self.assertEqual(left_by(lines), [])

    def test_closing_during_a_dry_run_ends_it_and_leaves_nothing_behind(self):
        lines = self.drive_a_stuck_dry_run("pid", "close", "count", "Varnok Setup.exe")
        status, seconds = [l.split()[1:] for l in lines if l.startswith("exit ")][0]
        self.assertEqual(status, "0")
        self.assertLess(float(seconds), 5)
        self.assertIn("count 0", lines)
        self.assertEqual(left_by(lines), [])

    def test_a_plug_in_that_breaks_the_contract_needs_a_look_and_says_why(self):
        # variant, language, the break's text and its arguments
        cases = [("action", "en", "kContractActionCode", ("7", "8")),
                 ("text", "ja", "kContractNoText", ())]
        for variant, language, broke, arguments in cases:
            with self.subTest(variant=variant):
                folder = self.folder(rbl=b"bl.test\r\n")
                shutil.copyfile(os.path.join(settings.BROKEN_DIR, "broken-%s.dll" % variant),
                                folder.dll)
                message = folder.message("m.eml", harness.CLEAN)
                lines = self.drive(folder, language, "drop", message, "results",
                                   "select-result", "2", "notice")
                rows = [cells(l)[1] for l in lines if l[:1] == "["]
                look = text("kWindowMessageNeedsLook", language, "0", "{2}")
                self.assertTrue(rows[0][3].startswith(look.split("{2}")[0]), rows[0][3])
                # The break, then what to do, under the message's row and its address.
                self.assertEqual([(r[0], r[3]) for r in rows[2:4]],
                                 [("", text(broke, language, *arguments).strip()),
                                  ("", text("kContractAdvice", language).strip())])
                # Its whole text, which the column is too narrow for, in the notice box.
                self.assertEqual(self.notice(lines), rows[2][3])


if __name__ == "__main__":
    unittest.main()
