"""The test cases the end-to-end tests derive from: PluginTestCase, whose plug-in folders are
removed after the test and which holds the checks several test files make alike, with the
runner of a table of zone lists (check_zone_lists); MessageTable, a table of messages through
one load of the plug-in; and TryTestCase, whose tests run varnok-try on their plug-in folders."""
import os
import shutil
import time
import unittest

from .fixtures import PluginFolder, check_texts, log_texts_of
from .relay_trace import cut_as_printed, expected_round
from .wine import program_path, require_environment, run_try, winpath

# The characters of the host's output shown when a table's run lacks lines: its last messages'.
OUTPUT_SHOWN = 4000


class PluginTestCase(unittest.TestCase):
    """A test case that makes plug-in folders removed after the test, and the checks that
    several test files make alike."""

    maxDiff = 10000     # enough for a query name of 2047 characters, not for a 60,000 one

    @classmethod
    def setUpClass(cls):
        # The tests are run by ctest, which gives every setting: one that is missing is said
        # with all the others at once, before any test of the class runs.
        super().setUpClass()
        require_environment()

    def folder(self, **kwargs):
        """A PluginFolder (same arguments) that is removed when the test ends."""
        folder = PluginFolder(**kwargs)
        self.addCleanup(folder.remove)
        return folder

    def dotless_folder(self, **kwargs):
        """A folder() whose Windows path has no dot, for module names without one: a dot in
        the folder would be the last one of the name, and move where it is cut."""
        folder = self.folder(**kwargs)
        self.assertNotIn(".", winpath(folder.dir), "a dot in the temporary folder")
        return folder

    def same(self, what, got, want):
        """assertEqual with what as its label: unittest prints what differs."""
        self.assertEqual(got, want, what)

    def assert_rounds(self, got, want):
        """Compares rounds from socket_rounds() with the wanted ones, each name that Wine
        printed cut short taken as the start of the wanted name (see cut_as_printed)."""
        self.assertEqual(len(got), len(want), "rounds of Windows Sockets calls")
        self.assertEqual(got, [cut_as_printed(g, w) for g, w in zip(got, want)], "lookups")

    def check_zone_lists(self, cases):
        """Runs the stand-in host once for each ZoneListCase, with its zone list and its one
        message, and checks all that a user sees: the load and unload, no message box, the
        block, the lookups in order, and the log: the zones taken, then the found addresses."""
        for case in cases:
            with self.subTest(case.label):
                folder = self.folder(rbl=case.rbl)
                run = folder.run([folder.message("m.eml", case.message)], relay=True)
                self.assertEqual(run.returncode, 0, "exit status")
                self.assertEqual(run.lines("load: "), ["ok"], "load")
                self.assertEqual(run.lines("unload: "), ["ok"], "unload")
                self.assertEqual(run.message_boxes(), [], "message boxes")
                self.assertEqual(run.blocks(), [case.block], "blocks")
                self.assert_rounds(run.socket_rounds(), [expected_round(case.names)])
                self.assertEqual(folder.log_texts(), log_texts_of(case.zones, case.logged), "log")


class MessageTable(PluginTestCase):
    """A table of messages through one load: ZONES is the zone list, CASES the MessageCase rows,
    and the host runs the whole list REPEAT times (each block must replace the one before).
    The tests then read that one run message by message, each under its case's label."""

    ZONES = ()
    CASES = ()
    REPEAT = 1

    @classmethod
    def setUpClass(cls):
        cls.plugin = PluginFolder("".join(z + "\n" for z in cls.ZONES))
        cls.addClassCleanup(cls.plugin.remove)
        files = [cls.plugin.message("m%02d.eml" % i, case.text) for i, case in enumerate(cls.CASES)]
        options = ["--repeat", str(cls.REPEAT)] if cls.REPEAT != 1 else []
        start = time.monotonic()
        cls.run_ = cls.plugin.run(files, options=options, relay=True)
        cls.seconds = time.monotonic() - start
        cls.runs = list(cls.CASES) * cls.REPEAT

    def per_message(self, got, what):
        """Pairs each message's case with its item of got, which must hold one per message."""
        self.assertEqual(len(got), len(self.runs), "%s, one per message; the host printed:\n%s"
                         % (what, self.run_.output[-OUTPUT_SHOWN:]))
        return zip(self.runs, got)

    def test_host_survived(self):
        run = self.run_
        self.assertEqual(run.returncode, 0, "exit status")
        for prefix, want in (("load: ", ["ok"]), ("messages: ", [str(len(self.runs))]),
                             ("unload: ", ["ok"])):
            self.assertEqual(run.lines(prefix), want, prefix)
        for prefix, want in (("action: ", "8"), ("result: ", "1")):
            for case, got in self.per_message(run.lines(prefix), prefix):
                with self.subTest(case.label):
                    self.assertEqual(got, want, prefix)

    def test_blocks(self):
        for case, got in self.per_message(self.run_.blocks(), "blocks"):
            with self.subTest(case.label):
                self.assertEqual(got, case.block)

    def test_lookups(self):
        # WSAStartup asking for 2.0, the lookups in query order, WSACleanup: once a message.
        for case, got in self.per_message(self.run_.socket_rounds(), "socket rounds"):
            with self.subTest(case.label):
                self.assertEqual(got, expected_round(case.names))

    def test_log(self):
        # The zones at load, then one entry a found address, message after message. The
        # entries do not say which message they come from, so once a case differs the rest
        # are shifted by it: the first that differs is reported, and the ones after it not.
        texts = self.plugin.log_texts()
        zones = log_texts_of(self.ZONES, [])
        self.assertEqual(texts[:len(zones)], zones, "the zones at load")
        position = len(zones)
        for case in self.runs:
            want = check_texts(case.logged)
            got = texts[position:position + len(want)]
            with self.subTest(case.label):
                self.assertEqual(got, want)
            if got != want:
                return
            position += len(want)
        self.assertEqual(texts[position:], [], "entries after the last message's")


class TryTestCase(PluginTestCase):
    """A test case of varnok-try: plug-in folders with a zone list, and varnok-try's two jobs
    run on a folder's varnok.dll."""

    def folder(self, rbl="bl.test\r\n", **kwargs):
        """A PluginFolder (same arguments) removed when the test ends; its zone list holds
        bl.test unless rbl says otherwise (None: no zone list)."""
        return super().folder(rbl=rbl, **kwargs)

    def dry_run(self, folder, messages, options=(), program="varnok-try"):
        """A dry run of the messages (Windows paths, or relative to the folder) with the
        folder's varnok.dll, from the folder, by a build of varnok-try: a Run."""
        return run_try(["--dll", winpath(folder.dll), *options, *messages], cwd=folder.dir,
                       program=program_path(program))

    def doctor(self, folder, *options):
        """The doctor (--zones) on the folder's varnok.dll and the zone list beside it: a Run."""
        return run_try(["--zones", "--dll", winpath(folder.dll), *options])

    def program_in(self, folder):
        """A copy of varnok-try.exe beside the folder's varnok.dll, as the release has it."""
        program = os.path.join(folder.dir, "varnok-try.exe")
        shutil.copyfile(program_path("varnok-try"), program)
        return program
