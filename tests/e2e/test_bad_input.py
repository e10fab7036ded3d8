"""End-to-end tests of hostile input to the real varnok.dll in the stand-in host: messages of
nothing, of NULs, of high bytes, a long header, megabytes of digits and dots; zone lists with a
line of 60,000 name characters, names too long for a query name, mixed line ends. No crash, no
hang, and the exact block, lookups and log every time.
"""
import time
import unittest

import harness

ZONES = ("bl.test", "bl2.test")

# 8 MiB of header lines with no address: digit runs of at most 7 characters, the longest that
# is never examined. The one address comes last, so the whole header is scanned to find it.
FILLER = b"X-Filler: 22 Dec 2026 16:04:05 +0000 id 1234567 abcdefghijklmnopqrstuvwxyz\r\n"
LONG_HEADER = FILLER * (8 * 1024 * 1024 // len(FILLER)) + b"Received: from z ([127.0.0.2])\r\n\r\n"

# 1 MiB of digits and dots. Each 15 characters would be the address 1.2.3.4 if examined, but
# the 16th drops them, and the run ends on a 16th: no token is ever examined.
DIGITS_AND_DOTS = b"1.2.3.4.5.6.7.8." * 65536

# Each case is one message: (label, text, addresses found as written, names that resolve).
# Every found address is looked up in each zone of ZONES.
MESSAGE_CASES = [
    ("empty", b"", [], []),
    ("only NULs: an empty text", b"\0" * 4096, [], []),
    ("a NUL ends the text",
     b"Received: [127.0.0.2]\r\n\0Received: [10.20.30.40]\r\n\r\n", ["127.0.0.2"],
     ["2.0.0.127.bl.test", "2.0.0.127.bl2.test"]),
    ("only bytes 0x80 to 0xFF", bytes(range(0x80, 0x100)) * 2048, [], []),
    ("8 MiB of header, the address at its end", LONG_HEADER, ["127.0.0.2"],
     ["2.0.0.127.bl.test", "2.0.0.127.bl2.test"]),
    ("1 MiB of digits and dots, no other byte", DIGITS_AND_DOTS, [], []),
    ("1 MiB of digits and dots, then an address",
     DIGITS_AND_DOTS + b" 10.20.30.40 \r\n\r\n", ["10.20.30.40"],
     ["40.30.20.10.bl.test", "40.30.20.10.bl2.test"]),
]


def reversed_address(written):
    return ".".join(str(int(n)) for n in reversed(written.split(".")[:4]))


def short(value, limit=300):
    """A repr that keeps failure messages readable when a name runs to thousands of bytes."""
    text = repr(value)
    return text if len(text) <= limit else text[:limit] + "...(%d characters)" % len(text)


class BadMessages(unittest.TestCase):
    """One host run over every message of the table."""

    @classmethod
    def setUpClass(cls):
        cls.folder = harness.PluginFolder("".join(z + "\n" for z in ZONES))
        files = [cls.folder.message("m%d.eml" % i, case[1]) for i, case in enumerate(MESSAGE_CASES)]
        start = time.monotonic()
        cls.run_ = cls.folder.run(files, relay=True)
        print("\n%d messages, %d MiB in all, in %.1f s" % (
            len(files), sum(len(c[1]) for c in MESSAGE_CASES) >> 20, time.monotonic() - start))

    @classmethod
    def tearDownClass(cls):
        cls.folder.remove()

    def per_message(self, got, what):
        if len(got) != len(MESSAGE_CASES):
            self.fail("got %d %s, want %d (one per message)\n%s"
                      % (len(got), what, len(MESSAGE_CASES), self.run_.output[-2000:]))
        return zip(MESSAGE_CASES, got)

    def test_host_survived(self):
        run = self.run_
        self.assertEqual(run.returncode, 0, "exit status: got %d, want 0" % run.returncode)
        for prefix, want in (("load: ", ["ok"]), ("action: ", ["8"] * len(MESSAGE_CASES)),
                             ("result: ", ["1"] * len(MESSAGE_CASES)),
                             ("messages: ", [str(len(MESSAGE_CASES))]), ("unload: ", ["ok"])):
            self.assertEqual(run.lines(prefix), want, "%sgot %r, want %r"
                             % (prefix, run.lines(prefix), want))

    def test_blocks(self):
        for (label, _, _, hits), got in self.per_message(self.run_.blocks(), "blocks"):
            with self.subTest(label):
                want = harness.expected_block(hits)
                self.assertEqual(got, want, "got %r, want %r" % (got, want))

    def test_lookups(self):
        rounds = self.run_.socket_rounds()
        for (label, _, found, _), got in self.per_message(rounds, "socket rounds"):
            with self.subTest(label):
                names = [reversed_address(a) + "." + z for a in found for z in ZONES]
                want = harness.expected_round(names)
                self.assertEqual(got, want, "got %s, want %s" % (short(got), short(want)))

    def test_log(self):
        want = [b"RBL: " + z.encode() for z in ZONES] + [
            b"check: " + a.encode() for _, _, found, _ in MESSAGE_CASES for a in found]
        got = self.folder.log_texts()
        self.assertEqual(got, want, "got %s, want %s" % (short(got), short(want)))


# Zone names around the query name's limit of 2047 characters. The shortest query name an
# examined address can give is 8 characters before the zone ("1.1.1.1." from 01.1.1.1): a
# zone of 2039 just fits behind it, one of 2040 fits behind none; behind 1.1.1.10 ("10.1.1.1.",
# 9 characters) the 2039 no longer fits either.
FITS_SHORTEST = "a" * 2039
FITS_NONE = "b" * 2040
LINE_60000 = "c" * 60000

# Zone lists, one host run each: (label, varnok.rbl, message, zones taken, names looked up,
# found addresses as logged, block).
ZONE_LIST_CASES = [
    ("zones of 2039 and 2040 characters",
     "%s\n%s\nbl.test\n" % (FITS_SHORTEST, FITS_NONE),
     b"Received: 01.1.1.1 1.1.1.10 [127.0.0.2]\r\n\r\n",
     [FITS_SHORTEST, FITS_NONE, "bl.test"],
     ["1.1.1.1." + FITS_SHORTEST, "1.1.1.1.bl.test", "10.1.1.1.bl.test", "2.0.0.127.bl.test"],
     ["01.1.1.1", "1.1.1.10", "127.0.0.2"], harness.expected_block(["2.0.0.127.bl.test"])),
    # A BOM, a line of 60,000 name characters (logged in full, too long for any query name),
    # a CR-only line end inside a CR LF file (no line end: its two names join), a 0x1A.
    ("BOM, a 60,000-character line, a stray CR, 0x1A",
     b"\xef\xbb\xbf" + LINE_60000.encode() + b"\r\nbl2.test\rbl.test\r\nbl.test\n"
     b"\x1abl2.test\n",
     b"Received: [127.0.0.2]\r\n\r\n",
     [LINE_60000, "bl2.testbl.test", "bl.test"],
     ["2.0.0.127.bl2.testbl.test", "2.0.0.127.bl.test"],
     ["127.0.0.2"], harness.expected_block(["2.0.0.127.bl.test"])),
]


class BadZoneLists(harness.PluginTestCase):

    def test_zone_lists(self):
        for label, rbl, text, zones, names, logged, block in ZONE_LIST_CASES:
            with self.subTest(label):
                folder = self.folder(rbl=rbl)
                run = folder.run([folder.message("m.eml", text)], relay=True)
                self.assertEqual((run.returncode, run.lines("unload: ")), (0, ["ok"]),
                                 "exit status and unload: got %d, %r" % (run.returncode,
                                                                        run.lines("unload: ")))
                self.assertEqual(run.message_boxes(), [], "boxes: got %r" % run.message_boxes())
                self.assertEqual(run.blocks(), [block], "got %r, want %r" % (run.blocks(), [block]))
                got, want = run.socket_rounds(), [harness.expected_round(names)]
                self.assertTrue(len(got) == 1 and harness.same_round(got[0], want[0]),
                                "lookups: got %s, want %s" % (short(got), short(want)))
                got = folder.log_texts()
                want = [b"RBL: " + z.encode() for z in zones] + [b"check: " + a.encode()
                                                                  for a in logged]
                self.assertEqual(got, want, "log: got %s, want %s" % (short(got), short(want)))


if __name__ == "__main__":
    unittest.main()
