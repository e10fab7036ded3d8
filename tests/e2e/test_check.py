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

REPEAT = 2      # the message list runs twice: each block must replace the one before


def query_names(found):
    return [reversed_address + "." + zone for _, reversed_address in found for zone in ZONES]


def check_entries(found):
    return [b"check: " + written.encode() for written, _ in found]


class CheckMessages(unittest.TestCase):
    """One host run over every message of the tables, twice."""

    @classmethod
    def setUpClass(cls):
        cls.folder = harness.PluginFolder("".join(z + "\n" for z in ZONES))
        cases = [(label, text, found, harness.expected_block(hits))
                 for label, text, found, hits in SCAN_CASES] + BLOCK_CASES
        files = [cls.folder.message("m%02d.eml" % i, case[1]) for i, case in enumerate(cases)]
        cls.run_ = cls.folder.run(files, options=["--repeat", str(REPEAT)], relay=True)
        cls.cases = cases * REPEAT

    @classmethod
    def tearDownClass(cls):
        cls.folder.remove()

    def per_message(self, got, what):
        """Pairs each case with its item of got, which must hold one item per message."""
        if len(got) != len(self.cases):
            self.fail("got %d %s, want %d (one per message)\n%s"
                      % (len(got), what, len(self.cases), self.run_.output))
        return zip(self.cases, got)

    def test_action_and_result(self):
        for prefix, want in (("action: ", "8"), ("result: ", "1")):
            for (label, *_), got in self.per_message(self.run_.lines(prefix), prefix):
                with self.subTest(label):
                    self.assertEqual(got, want, "%sgot %s, want %s" % (prefix, got, want))

    def test_blocks(self):
        for (label, _, _, want), got in self.per_message(self.run_.blocks(), "blocks"):
            with self.subTest(label):
                self.assertEqual(got, want, "got %r, want %r" % (got, want))

    def test_socket_calls(self):
        # WSAStartup asking for 2.0, the lookups in query order, WSACleanup: once per message.
        rounds = self.run_.socket_rounds()
        for (label, _, found, _), got in self.per_message(rounds, "socket rounds"):
            with self.subTest(label):
                want = harness.expected_round(query_names(found))
                self.assertEqual(got, want, "got %r, want %r" % (got, want))

    def test_log(self):
        # The zones at load, then one entry per found address, message after message. The
        # entries cannot be told apart by message, so the first case that differs is reported
        # and the rest, shifted by it, are not.
        texts = self.folder.log_texts()
        rbl = [b"RBL: " + z.encode() for z in ZONES]
        self.assertEqual(texts[:len(rbl)], rbl, "got %r, want %r" % (texts[:len(rbl)], rbl))
        checks = texts[len(rbl):]
        position = 0
        for label, _, found, _ in self.cases:
            want = check_entries(found)
            got = checks[position:position + len(want)]
            if got != want:
                self.fail("%s: got %r, want %r" % (label, got, want))
            position += len(want)
        self.assertEqual(checks[position:], [], "got %r after the last message's entries, want "
                         "nothing" % checks[position:])


# Zone lists with something unusual, one host run each: (label, varnok.rbl, message, names
# looked up, found addresses as logged, block). A zone of 2031 characters just fits behind the
# longest address; one of 2032 does not, so that name is neither looked up nor cut, while it
# still fits behind a shorter address.
LONG_FITS = "a" * 2031
LONG_OVER = "b" * 2032
ZONE_LIST_CASES = [
    ("zone twice, zone in upper case", "bl.test\nbl.test\nBL2.TEST\n",
     b"Received: [10.20.30.40]\r\n\r\n",
     ["40.30.20.10.bl.test", "40.30.20.10.bl.test", "40.30.20.10.BL2.TEST"],
     [b"10.20.30.40"],
     b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
     b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
     b"X-Varnok-Hit: 40.30.20.10.BL2.TEST\r\n"
     b"X-Varnok-HitCount: 3\r\nX-Varnok-HitFlag: 1"),
    ("empty zone list", "", b"Received: [10.20.30.40] 192.0.2.1 \r\n\r\n",
     [], [b"10.20.30.40", b"192.0.2.1"], b"X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0"),
    ("zone names of 2031 and 2032 characters",
     "bl.test\n%s\n%s\nbl2.test\n" % (LONG_FITS, LONG_OVER),
     b"Received: 255.255.255.255 10.20.30.40 \r\n\r\n",
     ["255.255.255.255.bl.test", "255.255.255.255." + LONG_FITS, "255.255.255.255.bl2.test",
      "40.30.20.10.bl.test", "40.30.20.10." + LONG_FITS, "40.30.20.10." + LONG_OVER,
      "40.30.20.10.bl2.test"],
     [b"255.255.255.255", b"10.20.30.40"],
     b"X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
     b"X-Varnok-Hit: 40.30.20.10.bl2.test\r\n"
     b"X-Varnok-HitCount: 2\r\nX-Varnok-HitFlag: 1"),
]


class ZoneLists(harness.PluginTestCase):

    def test_zone_lists(self):
        for label, rbl, text, names, logged, block in ZONE_LIST_CASES:
            with self.subTest(label):
                folder = self.folder(rbl=rbl)
                run = folder.run([folder.message("m.eml", text)], relay=True)
                self.assertEqual(run.blocks(), [block], "got %r, want %r" % (run.blocks(), [block]))
                got, want = run.socket_rounds(), [harness.expected_round(names)]
                same = len(got) == 1 and harness.same_round(got[0], want[0])
                self.assertTrue(same, "got %r, want %r" % (got, want))
                checks = [t for t in folder.log_texts() if t.startswith(b"check: ")]
                want_checks = [b"check: " + a for a in logged]
                self.assertEqual(checks, want_checks, "got %r, want %r" % (checks, want_checks))


if __name__ == "__main__":
    unittest.main()
