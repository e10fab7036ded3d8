"""The daily check of Varnok Setup.exe under Wine on the window tests' virtual display: the
check run as the scheduled task runs it ("Varnok Setup.exe" --watch), its notification's
words in both languages when a used zone answers every address, the window a click on it
opens on that zone, the notification shown once a day while the zone stays bad and never when
all is well; the box "Check my lists every day", which registers the task in Wine's Task
Scheduler and removes it; and Install's question on it, asked once."""
import os
import unittest

import harness
import test_window
from test_window import PREFIX, WindowTest, parts, text

setUpModule = test_window.setUpModule
tearDownModule = test_window.tearDownModule

# The plug-in's log: three addresses checked since the mail client started.
LOG = ("2027/01/04 08:00:00 RBL: bl.test\r\n"
       "2027/01/04 08:00:01 check: 192.0.2.1\r\n"
       "2027/01/04 08:00:02 check: 192.0.2.2\r\n"
       "2027/01/04 08:00:03 check: 192.0.2.3\r\n")
EVERY_ADDRESS = {"bl.test": harness.every_name("127.0.0.2")}
TASK = os.path.join(PREFIX, "drive_c", "windows", "system32", "tasks", "Varnok daily check")


class Notification(WindowTest):

    def watch(self, folder, language, *steps):
        return self.drive(folder, language, *steps, start="watch")

    def test_a_bad_zone_is_notified_once_a_day_and_opens_the_window_on_it(self):
        for language, _ in test_window.LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\nbl2.test\r\n")
                folder.write("varnok.log", LOG.encode())
                with harness.resolver(EVERY_ADDRESS):
                    lines = parts(self.watch(folder, language, "click-notification", "mark",
                                             "window", "zones", "notice"))
                    again = self.watch(folder, language)
                said = [l[len("notification: "):] for l in lines[""]
                        if l.startswith("notification: ")]
                self.assertEqual(said, [
                    text("kWindowWatchNoticeTitle", language),
                    ("" if language == "ja" else " ").join([
                        text("kWatchMeansListsEverything", language, "bl.test"),
                        text("kWatchCheckedFirst", language, "3"),
                        text("kWindowWatchNoticeClick", language)])])
                # The window opened on the zone: its line selected, its verdict shown, and how
                # to switch it off said.
                rows = self.rows(lines["window"])
                self.assertIn(("[x]", "bl.test", text("kWindowSaysListsEverything", language)),
                              [r[:3] for r in rows])
                notice = [l[len("notice: "):] for l in lines["window"]
                          if l.startswith("notice: ")]
                self.assertIn(text("kWindowWatchSwitchOff", language, "bl.test"), notice)
                self.assertTrue([l for l in notice if l.startswith("bl.test")], notice)
                # The same day, the zone still bad: no second notification, the status 1.
                self.assertEqual(again, ["watch exit 1"])

    def test_nothing_is_shown_when_all_is_well(self):
        folder = self.folder(rbl=b"bl.test\r\n")
        self.assertEqual(self.watch(folder, "en"), ["watch exit 0"])


class DailyCheckBox(WindowTest):

    def test_the_box_registers_the_task_and_removes_it(self):
        for language, _ in test_window.LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n")
                on = parts(self.drive(folder, language, "mark", "opened", "texts", "click",
                                      "watch-box", "mark", "on", "notice"))
                self.assertIn("watch-box: " + text("kWindowWatchBox", language), on["opened"])
                # The folder checked is the one Install copied into, else the one shown.
                said = text("kWindowWatchOn", language, "{1}").split("{1}")
                self.assertTrue([l for l in on["on"] if l.startswith("notice: " + said[0])
                                 and l.endswith(said[1])], on["on"])
                self.assertTrue(os.path.exists(TASK), "the task is registered")
                off = parts(self.drive(folder, language, "mark", "ticked", "texts", "click",
                                       "watch-box", "mark", "off", "notice"))
                self.assertIn("watch-box: " + text("kWindowWatchBox", language), off["ticked"])
                self.assertIn("notice: " + text("kWindowWatchOff", language), off["off"])
                self.assertFalse(os.path.exists(TASK), "the task is removed")

    def test_install_asks_once_and_yes_registers_the_task(self):
        folder = self.folder(rbl=b"bl.test\r\n")
        first, second = (self.client_folder({}) for _ in range(2))
        test_window.daily_check_asked(False)
        self.addCleanup(test_window.daily_check_asked, True)
        lines = parts(self.drive(folder, "en", "click", "install", "pick",
                                 harness.winpath(first), "box", "answer", "yes", "mark",
                                 "asked", "notice", "click", "install", "pick",
                                 harness.winpath(second), "mark", "again", "notice", "click",
                                 "watch-box", "mark", "off", "notice"))
        self.assertIn("box: " + text("kWindowWatchAsk", "en"), lines[""])
        said = text("kWindowWatchOn", "en", "{1}").split("{1}")[0]
        for mark, target in (("asked", first), ("again", second)):
            # Asked once: Install again moves the task to the new folder, and asks nothing.
            installed = text("kWindowInstalled", "en", "varnok.dll", "varnok.rbl",
                             harness.winpath(target), test_window.HIT_FLAG)
            self.assertIn("notice: " + installed, lines[mark])
            self.assertTrue([l for l in lines[mark] if l.startswith("notice: " + said)],
                            lines[mark])
        self.assertIn("notice: " + text("kWindowWatchOff", "en"), lines["off"])
        self.assertFalse(os.path.exists(TASK), "the task is removed")


if __name__ == "__main__":
    unittest.main()
