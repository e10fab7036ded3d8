"""End-to-end tests of hostile input to the real varnok.dll in the stand-in host: messages of
nothing, of NULs, of high bytes, a long header, megabytes of digits and dots; zone lists with a
line of 60,000 name characters, names too long for a query name, mixed line ends. No crash, no
hang, and the exact block, lookups and log every time.
"""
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


class BadMessages(harness.MessageTable):
    """One host run over every message of the table."""

    ZONES = ZONES
    CASES = [harness.MessageCase(label, text, found,
                                 [reversed_address(a) + "." + z for a in found for z in ZONES],
                                 harness.expected_block(hits))
             for label, text, found, hits in MESSAGE_CASES]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        print("\n%d messages, %d MiB in all, in %.1f s" % (
            len(cls.CASES), sum(len(c.text) for c in cls.CASES) >> 20, cls.seconds))


# Zone names around the query name's limit of 2047 characters. The shortest query name an
# examined address can give is 8 characters before the zone ("1.1.1.1." from 01.1.1.1): a
# zone of 2039 just fits behind it, one of 2040 fits behind none; behind 1.1.1.10 ("10.1.1.1.",
# 9 characters) the 2039 no longer fits either.
FITS_SHORTEST = "a" * 2039
FITS_NONE = "b" * 2040
LINE_60000 = "c" * 60000

# Zone lists, one host run each.
ZONE_LIST_CASES = [
    harness.ZoneListCase(
        "zones of 2039 and 2040 characters",
        "%s\n%s\nbl.test\n" % (FITS_SHORTEST, FITS_NONE),
        b"Received: 01.1.1.1 1.1.1.10 [127.0.0.2]\r\n\r\n",
        zones=[FITS_SHORTEST, FITS_NONE, "bl.test"],
        names=["1.1.1.1." + FITS_SHORTEST, "1.1.1.1.bl.test", "10.1.1.1.bl.test",
               "2.0.0.127.bl.test"],
        logged=["01.1.1.1", "1.1.1.10", "127.0.0.2"],
        block=harness.expected_block(["2.0.0.127.bl.test"])),
    # A BOM, a line of 60,000 name characters (logged in full, too long for any query name),
    # a CR-only line end inside a CR LF file (no line end: its two names join), a 0x1A.
    harness.ZoneListCase(
        "BOM, a 60,000-character line, a stray CR, 0x1A",
        b"\xef\xbb\xbf" + LINE_60000.encode() + b"\r\nbl2.test\rbl.test\r\nbl.test\n"
        b"\x1abl2.test\n",
        b"Received: [127.0.0.2]\r\n\r\n",
        zones=[LINE_60000, "bl2.testbl.test", "bl.test"],
        names=["2.0.0.127.bl2.testbl.test", "2.0.0.127.bl.test"],
        logged=["127.0.0.2"],
        block=harness.expected_block(["2.0.0.127.bl.test"])),
]


class BadZoneLists(harness.PluginTestCase):

    def test_zone_lists(self):
        self.check_zone_lists(ZONE_LIST_CASES)


if __name__ == "__main__":
    unittest.main()
