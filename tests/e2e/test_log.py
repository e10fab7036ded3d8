"""End-to-end tests of the activity log: varnok.log beside the DLL, created or emptied at each
load, its entries' stamps in local time and their exact bytes, and the message box a read-only
log brings, through the real varnok.dll in the stand-in host.
"""
import datetime
import os
import shutil
import tempfile
import unittest

import harness

RBL = "bl2.test\nbl.test\nbl2.test\n"
RBL_ENTRIES = [b"RBL: bl2.test\r\n", b"RBL: bl.test\r\n", b"RBL: bl2.test\r\n"]
MESSAGES = [b"Received: from [10.20.30.40] by 192.0.2.1\r\n\r\n", b"X-Via: 01.02.03.04\r\n\r\n"]
CHECK_ENTRIES = [b"check: 10.20.30.40\r\n", b"check: 192.0.2.1\r\n", b"check: 01.02.03.04\r\n"]
HIT_BLOCK = (b"X-Varnok-Hit: 40.30.20.10.bl2.test\r\nX-Varnok-Hit: 40.30.20.10.bl.test\r\n"
             b"X-Varnok-Hit: 40.30.20.10.bl2.test\r\nX-Varnok-Hit: 1.2.0.192.bl.test\r\n"
             b"X-Varnok-HitCount: 4\r\nX-Varnok-HitFlag: 1")


def local_offset():
    """An offset from UTC, in hours, that is not 0 and puts the local hour at 3 or 4 now: the
    stamps then differ from UTC and show a one-digit hour with its leading zero."""
    hour = datetime.datetime.now(datetime.timezone.utc).hour
    offset = (3 - hour + 12) % 24 - 12
    return offset if offset != 0 else 1


def texts(entries):
    return [text for _, text in entries]


class LogOfOneRun(unittest.TestCase):
    """A fresh folder, one run with two messages, started from another folder, in a time zone
    of its own."""

    @classmethod
    def setUpClass(cls):
        cls.folder = harness.PluginFolder(RBL)
        cls.elsewhere = tempfile.mkdtemp(prefix="varnok-e2e-cwd-")
        cls.offset = local_offset()
        files = [cls.folder.message("m%d.eml" % i, m) for i, m in enumerate(MESSAGES)]
        # POSIX TZ counts hours west of UTC, so its sign is the opposite of the offset's.
        env = {"TZ": "VNK%+d" % -cls.offset}
        cls.before = datetime.datetime.now(datetime.timezone.utc)
        cls.run_ = harness.run_host(cls.folder.dll, files, env=env, cwd=cls.elsewhere)
        cls.after = datetime.datetime.now(datetime.timezone.utc)

    @classmethod
    def tearDownClass(cls):
        cls.folder.remove()
        shutil.rmtree(cls.elsewhere, ignore_errors=True)

    def test_file_beside_dll(self):
        self.assertTrue(os.path.exists(self.folder.log_path), "the log beside the DLL")
        self.assertTrue(os.stat(self.folder.log_path).st_mode & 0o200, "a writable log")
        self.assertEqual(os.listdir(self.elsewhere), [], "files in the current folder")

    def test_entries(self):
        # Zones in list order at load, then each accepted address; every entry ends in one
        # CR LF and nothing stands between entries.
        self.assertEqual(texts(harness.log_entries(self.folder.log())),
                         RBL_ENTRIES + CHECK_ENTRIES)

    def test_stamps(self):
        # Local time, to the second, within the run; a tick either side for rounding.
        zone = datetime.timezone(datetime.timedelta(hours=self.offset))
        earliest = self.before.astimezone(zone).replace(microsecond=0, tzinfo=None)
        latest = self.after.astimezone(zone).replace(microsecond=0, tzinfo=None)
        earliest -= datetime.timedelta(seconds=1)
        latest += datetime.timedelta(seconds=1)
        for stamp, text in harness.log_entries(self.folder.log()):
            with self.subTest(text.decode().strip()):
                when = datetime.datetime.strptime(stamp.decode(), "%Y/%m/%d %H:%M:%S ")
                label = "the stamp in local time, UTC%+d, within the run" % self.offset
                self.assertLessEqual(earliest, when, label)
                self.assertLessEqual(when, latest, label)


class EmptiedAtLoad(harness.PluginTestCase):
    """Whatever the log held before, a load leaves only its own entries."""

    def test_emptied(self):
        old = b"an entry of an earlier day\r\n" * 200
        cases = [
            ("left from before", lambda folder: folder.write("varnok.log", old), []),
            ("written by an earlier run", lambda folder: folder.run(
                [folder.message("old.eml", MESSAGES[0] * 3)]), []),
            ("written by the load before, same process", lambda folder: None,
             ["--reload", "1"]),
        ]
        for label, before, options in cases:
            with self.subTest(label):
                folder = self.folder(rbl=RBL)
                before(folder)
                run = folder.run([folder.message("m.eml", MESSAGES[1])], options=options,
                                 relay=True)
                # A reload writes what the load before wrote: only a refused open shows.
                self.assertEqual(run.message_boxes(), [], "message boxes")
                self.assertEqual(texts(harness.log_entries(folder.log())),
                                 RBL_ENTRIES + [b"check: 01.02.03.04\r\n"], "log")


class ReadOnlyLog(harness.PluginTestCase):

    def test_read_only_log(self):
        # One message box, no owner, MB_OK; the load goes on, the checks run and the log is
        # left as it was.
        folder = self.folder(rbl=RBL)
        old = b"2001/02/03 04:05:06 an entry of an earlier day\r\n"
        folder.write("varnok.log", old)
        with harness.read_only(folder.log_path):
            run = folder.run([folder.message("m.eml", MESSAGES[0])], relay=True)
        self.assertEqual(run.message_boxes(), [(0, "Can't open logfile.", "Varnok Error", 0)],
                         "message boxes")
        self.assertEqual(run.lines("load: "), ["ok"], "load")
        self.assertEqual(run.blocks(), [HIT_BLOCK], "blocks")
        self.assertEqual(folder.log(), old, "the log, untouched")


if __name__ == "__main__":
    unittest.main()
