"""End-to-end tests of the before-filter check: the header block the mail client gets back,
the lookups made for it and their order, and the "check: " log entries, through the real
varnok.dll in the stand-in host. The test zones are tests/data/*.ip4set.
"""
import unittest

import harness

ZONES = ("bl.test", "bl2.test")

# Each case is one message file: (label, text, addresses found as (written, reversed),
# names that resolve). Every found address is looked up once in each zone, in ZONES order.
SCAN_CASES = [
    ("header ends at CR LF CR LF",
     b"Received: from [10.20.30.40]\r\n\r\nSee 192.0.2.1 here\r\n",
     [("10.20.30.40", "40.30.20.10")], ["40.30.20.10.bl.test", "40.30.20.10.bl2.test"]),
    ("empty header: nothing after it examined",
     b"\r\n\r\nReceived: from [10.20.30.40]\r\n", [], []),
    ("bare LF lines: scanned to the end, body included",
     b"Received: from 1.2.3.44 x\n\nbody 192.0.2.1 z\n",
     [("1.2.3.44", "44.3.2.1"), ("192.0.2.1", "1.2.0.192")], ["1.2.0.192.bl.test"]),
    ("CR LF CR CR LF CR LF is no header end",
     b"Subject: a\r\n\r\r\n\r\n192.0.2.1 x\r\n\r\n10.20.30.40 \r\n",
     [("192.0.2.1", "1.2.0.192")], ["1.2.0.192.bl.test"]),
    ("7 characters: not examined", b"Received: 1.2.3.4 \r\n\r\n", [], []),
    ("8 characters: examined",
     b"Received: 1.2.3.44 and 01.2.3.4 \r\n\r\n",
     [("1.2.3.44", "44.3.2.1"), ("01.2.3.4", "4.3.2.1")], []),
    ("15 characters: examined",
     b"Received: 255.255.255.255 \r\n\r\n", [("255.255.255.255", "255.255.255.255")], []),
    ("16 characters: nothing", b"Received: 10.20.30.40.5.67 \r\n\r\n", [], []),
    ("16th character dropped, the rest a new token",
     b"Received: 1234567890123456" b"10.20.30.40 \r\n\r\n",
     [("10.20.30.40", "40.30.20.10")], ["40.30.20.10.bl.test", "40.30.20.10.bl2.test"]),
    ("tail after the fourth number ignored",
     b"Received: 1.2.3.4.5 \r\n\r\n", [("1.2.3.4.5", "4.3.2.1")], []),
    ("leading zeros: looked up without, logged as written",
     b"Received: 010.020.030.040 01.02.03.04 \r\n\r\n",
     [("010.020.030.040", "40.30.20.10"), ("01.02.03.04", "4.3.2.1")],
     ["40.30.20.10.bl.test", "40.30.20.10.bl2.test"]),
    ("touching letters, brackets and high bytes",
     b"Received: abc10.20.30.40xyz [192.0.2.1]\xa0203.0.113.7\xff\r\n\r\n",
     [("10.20.30.40", "40.30.20.10"), ("192.0.2.1", "1.2.0.192"), ("203.0.113.7", "7.113.0.203")],
     ["40.30.20.10.bl.test", "40.30.20.10.bl2.test", "1.2.0.192.bl.test",
      "7.113.0.203.bl2.test"]),
    ("runs that are no address",
     b"X: 256.1.1.1 1.2.3.256 1..2.3.4 .1.2.3.4 10.20.30. \r\n\r\n", [], []),
    ("256 beside zeros: no address", b"X: 0.0.0.256 256.0.0.0 \r\n\r\n", [], []),
    ("leading zeros on four digits: looked up without, logged as written",
     b"Received: 0010.20.30.40 192.0.2.0001 1.2.3.0255 \r\n\r\n",
     [("0010.20.30.40", "40.30.20.10"), ("192.0.2.0001", "1.2.0.192"),
      ("1.2.3.0255", "255.3.2.1")],
     ["40.30.20.10.bl.test", "40.30.20.10.bl2.test", "1.2.0.192.bl.test"]),
    ("address that ends the text: not examined", b"Received: from 10.20.30.40", [], []),
    ("same address twice: kept twice",
     b"Received: 192.0.2.1\r\nReceived: 192.0.2.1\r\n\r\n",
     [("192.0.2.1", "1.2.0.192"), ("192.0.2.1", "1.2.0.192")],
     ["1.2.0.192.bl.test", "1.2.0.192.bl.test"]),
    ("an answer outside 127/8 is a hit",
     b"Received: [198.18.0.1]\r\n\r\n", [("198.18.0.1", "1.0.18.198")], ["1.0.18.198.bl2.test"]),
    ("empty text", b"", [], []),
]

# The block's bytes written out: hit lines in lookup order (addresses in header order, zones in
# list order), the count, the flag, and no line end after the flag. (label, text, found, block)
BLOCK_CASES = [
    ("hits in header order, then zone order",
     b"Received: 203.0.113.7 10.20.30.40 192.0.2.1 \r\n\r\n",
     [("203.0.113.7", "7.113.0.203"), ("10.20.30.40", "40.30.20.10"), ("192.0.2.1", "1.2.0.192")],
     b"X-Varnok-Hit: 7.113.0.203.bl2.test\r\n"
     b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
     b"X-Varnok-Hit: 40.30.20.10.bl2.test\r\n"
     b"X-Varnok-Hit: 1.2.0.192.bl.test\r\n"
     b"X-Varnok-HitCount: 4\r\n"
     b"X-Varnok-HitFlag: 1"),
    ("no hit", b"Received: 1.2.3.44 \r\n\r\n", [("1.2.3.44", "44.3.2.1")],
     b"X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0"),
    ("a count of two digits",
     b"".join(b"Received: [198.51.100.%d]\r\n" % n for n in range(1, 12)) + b"\r\n",
     [("198.51.100.%d" % n, "%d.100.51.198" % n) for n in range(1, 12)],
     b"".join(b"X-Varnok-Hit: %d.100.51.198.bl.test\r\n" % n for n in range(1, 12))
     + b"X-Varnok-HitCount: 11\r\nX-Varnok-HitFlag: 1"),
]


def query_names(found):
    return [reversed_address + "." + zone for _, reversed_address in found for zone in ZONES]


def message_cases():
    """The two tables as rows of the harness's message table."""
    scans = [(label, text, found, harness.expected_block(hits))
             for label, text, found, hits in SCAN_CASES]
    return [harness.MessageCase(label, text, [written for written, _ in found],
                                query_names(found), block)
            for label, text, found, block in scans + BLOCK_CASES]


class CheckMessages(harness.MessageTable):
    """One host run over every message of the tables, twice: each block must replace the one
    before."""

    ZONES = ZONES
    CASES = message_cases()
    REPEAT = 2


# Zone lists with something unusual, one host run each. A zone of 2031 characters just fits
# behind the longest address; one of 2032 does not, so that name is neither looked up nor cut,
# while it still fits behind a shorter address.
LONG_FITS = "a" * 2031
LONG_OVER = "b" * 2032
ZONE_LIST_CASES = [
    harness.ZoneListCase(
        "zone twice, zone in upper case", "bl.test\nbl.test\nBL2.TEST\n",
        b"Received: [10.20.30.40]\r\n\r\n",
        zones=["bl.test", "bl.test", "BL2.TEST"],
        names=["40.30.20.10.bl.test", "40.30.20.10.bl.test", "40.30.20.10.BL2.TEST"],
        logged=["10.20.30.40"],
        block=b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
              b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
              b"X-Varnok-Hit: 40.30.20.10.BL2.TEST\r\n"
              b"X-Varnok-HitCount: 3\r\nX-Varnok-HitFlag: 1"),
    harness.ZoneListCase(
        "empty zone list", "", b"Received: [10.20.30.40] 192.0.2.1 \r\n\r\n",
        zones=[], names=[], logged=["10.20.30.40", "192.0.2.1"],
        block=b"X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0"),
    harness.ZoneListCase(
        "zone names of 2031 and 2032 characters",
        "bl.test\n%s\n%s\nbl2.test\n" % (LONG_FITS, LONG_OVER),
        b"Received: 255.255.255.255 10.20.30.40 \r\n\r\n",
        zones=["bl.test", LONG_FITS, LONG_OVER, "bl2.test"],
        names=["255.255.255.255.bl.test", "255.255.255.255." + LONG_FITS,
               "255.255.255.255.bl2.test", "40.30.20.10.bl.test", "40.30.20.10." + LONG_FITS,
               "40.30.20.10." + LONG_OVER, "40.30.20.10.bl2.test"],
        logged=["255.255.255.255", "10.20.30.40"],
        block=b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
              b"X-Varnok-Hit: 40.30.20.10.bl2.test\r\n"
              b"X-Varnok-HitCount: 2\r\nX-Varnok-HitFlag: 1"),
]


class ZoneLists(harness.PluginTestCase):

    def test_zone_lists(self):
        self.check_zone_lists(ZONE_LIST_CASES)


if __name__ == "__main__":
    unittest.main()
