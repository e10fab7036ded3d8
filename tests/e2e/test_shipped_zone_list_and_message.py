"""End-to-end tests of the starter zone list and the test message of the release, read by the
real varnok.dll as a user gets them (CR LF line ends): the list as shipped switches nothing on,
deleting the '#' of a zone line switches on exactly that zone, and the test message is checked
for its one address, the test entry, which every test zone lists."""
import os
import re
import unittest

import harness

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")


def as_released(name):
    with open(os.path.join(PACKAGING, name), "rb") as f:
        return f.read().replace(b"\n", b"\r\n")


class ReleaseTextsTest(harness.PluginTestCase):

    def test_starter_list_and_test_message(self):
        shipped = as_released("varnok.rbl")
        # The zone lines, switched off by the '#' that begins them (their names are pinned by
        # tests/docs): deleting it is all a user does to switch a list on.
        starter = [z.decode() for z in re.findall(rb"^#([a-z0-9.-]+)\r$", shipped, re.M)]
        self.assertEqual(len(starter), 4, "starter zones: got %r" % starter)
        switched_on = re.sub(rb"^#([a-z0-9.-]+\r)$", rb"\1", shipped, flags=re.M)
        # label, the zone list, the zones read, the hits of the test message. The starter
        # zones are not served in the sandbox, so their lookups miss.
        cases = [
            ("the starter list as shipped", shipped, [], []),
            ("the starter list, each zone's '#' deleted", switched_on, starter, []),
            ("the test zones", b"bl.test\r\nbl2.test\r\n", ["bl.test", "bl2.test"],
             ["2.0.0.127.bl.test", "2.0.0.127.bl2.test"]),
        ]
        for label, rbl, zones, hits in cases:
            with self.subTest(label):
                folder = self.folder(rbl=rbl)
                message = folder.message("test-listed.eml", as_released("test-listed.eml"))
                run = folder.run([message])
                want_log = [b"RBL: " + z.encode() for z in zones] + [b"check: 127.0.0.2"]
                self.same("log", folder.log_texts(), want_log)
                self.same("blocks", run.blocks(), [harness.expected_block(hits)])


if __name__ == "__main__":
    unittest.main()
