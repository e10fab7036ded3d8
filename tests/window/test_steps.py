"""The steps Varnok Setup.exe leads its user through, driven as test_window drives the window:
from the shipped list to the filter rule's header line on the clipboard, the keyboard alone,
the names a screen reader reads, the least size, a list opened from inside a zip, and closing
with changes not saved. Each in both languages where its words matter."""
import os
import shutil
import tempfile
import unittest

import harness
from test_window import LANGUAGES, MESSAGE, TOP, WindowTest, parts, text
from test_window import setUpModule, tearDownModule  # noqa: F401  (the display and prefix)

SHIPPED = os.path.join(TOP, "packaging", "varnok.rbl")


class Explore(WindowTest):

    def test_explore(self):
        folder = self.folder(rbl=b"bl.test\r\n#bl2.test\r\n")
        lines = self.drive(folder, "en", "texts", "names", "focus", "default", "keys", "alt+z",
                           "focus", "keys", "alt+l", "focus", "keys", "tab", "focus",
                           "shrink", "overlaps", "frame")
        print("\n".join(lines))


if __name__ == "__main__":
    unittest.main()
