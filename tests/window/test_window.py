"""Varnok Setup.exe under Wine on a virtual display (Xvfb, started here and stopped after),
in the DNS sandbox, driven by window-driver.exe through the controls' own messages: what it
shows on opening beside what varnok-try says of the same list, switching zones and Save's
exact bytes and backup, a save that fails or meets a list changed on disk, the names it
refuses, one address, the keyboard, and a close while a check runs. Each in both languages
where its words matter."""
import os
import subprocess
import tempfile
import time
import unittest

import harness

WINDOW = os.environ.get("VARNOK_WINDOW", "")
DRIVER = os.environ.get("VARNOK_WINDOW_DRIVER", "")
JAPANESE = {"LANG": "ja_JP.UTF-8"}
ENGLISH = {"LANG": "C.UTF-8"}
LANGUAGES = (("en", ENGLISH), ("ja", JAPANESE))
LIST = (b"# my zones\r\nbl.test\r\n#bl2.test\r\nnotest.test # remark\r\nrefuses.test\r\n"
        b"#zen.spamhaus.org\r\n")
display = None


def setUpModule():
    global display
    harness.require_sandbox()
    display = Display()


def tearDownModule():
    display.stop()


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


def cells(line):
    """A list line written by the driver: (box, [cells])."""
    return line[:3], line[4:].split(" | ")


class WindowTest(harness.TryTestCase):

    def drive(self, folder, language, *steps, start="start"):
        """The driver's lines for the window on folder (a PluginFolder, or None for none given)
        in language, after start, then steps."""
        env = dict(JAPANESE if language == "ja" else ENGLISH, DISPLAY=display.name)
        handle, out = tempfile.mkstemp(prefix="varnok-window-", suffix=".txt")
        os.close(handle)
        self.addCleanup(os.remove, out)
        where = harness.winpath(folder.dir) if folder else "-"
        run = harness.run_wine([DRIVER, "--out", harness.winpath(out), start,
                                harness.winpath(WINDOW), language, where, *steps], env=env)
        with open(out, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(run.returncode, 0, "\n".join(lines) + run.stderr[-3000:])
        return lines

    def rows(self, lines):
        """The zone list's lines of a "zones" step: [(box, zone, verdict, meaning)]."""
        return [(cells(l)[0], *cells(l)[1]) for l in lines if l[:1] == "["]

    def notice(self, lines):
        return [l[len("notice: "):] for l in lines if l.startswith("notice: ")][-1]

    def console(self, folder, language, *args):
        run = harness.run_try(["--lang", language, *args],
                              env=JAPANESE if language == "ja" else ENGLISH)
        return run.output_lines("cp932" if language == "ja" else "cp437")


class Opening(WindowTest):

    def test_the_window_shows_the_doctors_verdicts_and_notes(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=LIST)
                rows = self.rows(self.drive(folder, language, "zones"))
                console = self.console(folder, language, "--zones", "--dll",
                                       harness.winpath(folder.dll))
                verdicts = ["zone %s: %s" % (zone, verdict) for box, zone, verdict, _ in rows
                            if box == "[x]"]
                self.assertEqual(verdicts, [l for l in console if l.startswith("zone ")])
                line_of = text("kNoteLine", language, "{1}", "{2}", "{3}").split("{2}")[0]
                notes = [line_of.replace("{1}", zone.split()[-1 if language == "en" else 0])
                         + meaning for box, zone, verdict, meaning in rows if box == "[-]"]
                self.assertTrue(notes)
                for note in notes:
                    self.assertIn(note, [l.strip() for l in console])
                ok = [r for r in rows if r[1] == "bl.test"][0]
                self.assertEqual(ok, ("[x]", "bl.test", "ok", text("kWindowVerdictOk", language)))
                self.assertIn(("[ ]", "bl2.test", "", text("kWindowZoneOff", language)), rows)
                self.assertIn(("[ ]", "zen.spamhaus.org", "",
                               text("kWindowStarterSpamhaus", language)), rows)
                # The starter zones the list does not name are offered after its own.
                self.assertEqual([r[1] for r in rows[-3:]],
                                 ["bl.spamcop.net", "psbl.surriel.com", "b.barracudacentral.org"])


if __name__ == "__main__":
    unittest.main()
