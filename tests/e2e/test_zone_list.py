"""End-to-end tests of the zone list file as the real varnok.dll reads it: one text-mode read
of at most 65,535 bytes, CR LF taken as LF, a 0x1A byte ending the data. What a user sees of
it: the "RBL: " entries in the log and the zones in the hit lines of a listed message."""
import unittest

import harness
from harness import LISTED

LIMIT = 65535       # bytes of the file that are read


def padded(before, line, lf_at, eol=b"\n"):
    """A zone list: before, comment lines of filler ended by eol, then line, whose LF is byte
    number lf_at of the file (counted from 1), then lines that lie beyond any limit."""
    filler = lf_at - len(before) - len(line)
    sizes = [100] * (filler // 100)
    if filler % 100 > len(eol):
        sizes.append(filler % 100)
    else:
        sizes[-1] += filler % 100   # too short for a line of its own
    comments = b"".join(b"#" + b"x" * (size - 1 - len(eol)) + eol for size in sizes)
    data = before + comments + line
    assert data.index(line) + len(line) == lf_at
    return data + b"bl.test\n" * 3


class ZoneListTest(harness.PluginTestCase):

    def test_zone_list_file(self):
        # label, the file's bytes, the zones taken in order
        cases = [
            ("LF line ends", b"bl.test\nbl2.test\n", ["bl.test", "bl2.test"]),
            ("CR LF line ends", b"bl.test\r\nbl2.test\r\n", ["bl.test", "bl2.test"]),
            ("digits kept in a name", b"bl2.test\n", ["bl2.test"]),
            ("comments, also after a name", b"# zones\nbl.test  # the first\n\t# off\nbl2.test\n",
             ["bl2.test"]),
            ("a last line without a line end", b"bl.test\nbl2.test", ["bl.test"]),
            ("a last CR LF line without a line end", b"bl.test\r\nbl2.test", ["bl.test"]),
            ("0x1A ends the list, its own line too", b"bl.test\nbl2.test\x1a\nbl2.test\n",
             ["bl.test"]),
            ("0x1A at the start of a line", b"bl2.test\r\n\x1abl.test\r\n", ["bl2.test"]),
            ("a UTF-8 BOM before the first name", b"\xef\xbb\xbfbl.test\nbl2.test\n",
             ["bl.test", "bl2.test"]),
            ("CR-only line ends: no LF, no zone", b"bl.test\rbl2.test\r", []),
            ("an empty file", b"", []),
            ("the LF of a line is the last byte read",
             padded(b"bl2.test\n", b"bl.test\n", LIMIT), ["bl2.test", "bl.test"]),
            ("the LF of a line is the first byte not read",
             padded(b"bl2.test\n", b"bl.test\n", LIMIT + 1), ["bl2.test"]),
            # Text mode delivers fewer bytes than it reads from a CR LF file; the limit is
            # on the bytes of the file.
            ("CR LF lines: the LF of a line is the last byte read",
             padded(b"bl2.test\r\n", b"bl.test\r\n", LIMIT, b"\r\n"), ["bl2.test", "bl.test"]),
            ("CR LF lines: the LF of a line is the first byte not read",
             padded(b"bl2.test\r\n", b"bl.test\r\n", LIMIT + 1, b"\r\n"), ["bl2.test"]),
        ]
        # A zone list that exists is never reported, whatever it holds; the listed message is a
        # hit in each zone taken, in their order.
        self.check_zone_lists([
            harness.ZoneListCase(label, data, LISTED, zones,
                                 names=["2.0.0.127." + z for z in zones], logged=["127.0.0.2"],
                                 block=harness.expected_block(["2.0.0.127." + z for z in zones]))
            for label, data, zones in cases])


if __name__ == "__main__":
    unittest.main()
