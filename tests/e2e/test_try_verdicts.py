"""End-to-end tests of varnok-try's diagnoses with the real varnok.dll under Wine in the DNS
sandbox, on zones made for each (tests/data): the doctor's verdict and advice for each kind
of zone, the zones asked at once (silent zones cost one time-out, not one each), the .invalid
name asked once and only when an answer needs it, the dry run's answer
lines with the lists' reasons, the address check, and --zone in place of the zone list."""
import os
import re
import time
import unittest

import harness
from harness import LISTED, without_lookup_times, zone_list

# zone, its verdict, words its advice holds. nosuch.test is served by nobody, and the tests
# that want no answer for it ask their resolver to refuse it (NO_ANSWER).
ZONES = [("bl.test", "ok", None),
         ("notest.test", "no-test-entry", "check the zone's spelling"),
         ("nosuch.test", "no-answer", "gave no answer for the zone's test entries"),
         ("misspelt.test", "misspelt-zone", "answered 127.255.255.252: the name asked is not"),
         ("refuses.test", "refuses-resolver", "answered 127.255.255.254: it refuses queries"),
         ("busy.test", "refuses-resolver", "answered 127.255.255.255: too many queries"),
         ("oddcode.test", "refuses-resolver", "answered 127.255.255.250, one of its error codes"),
         ("rewrites.test", "lists-everything", "its domain now points at a parking server"),
         ("every.test", "lists-everything", "its domain now points at a parking server")]

PROBE = "varnok-try-probe.invalid"
# The rules of a resolver that refuses nosuch.test and the names under .invalid, as one that
# cannot reach their servers does, where the sandbox's says that they do not exist.
NO_ANSWER = {"nosuch.test": harness.REFUSED, "invalid": harness.REFUSED}

# The meanings the answer lines say (the tests' own copies of the catalog's English).
LISTING = "listed"
MISSPELT = ("the list says the name asked is not one of its zones (a typing error or a retired"
            " zone); not a listing")
PUBLIC = "the list refuses queries through a public or open DNS server; not a listing"
BUSY = "the list refuses: too many queries came through your DNS server; not a listing"
EVERYTHING = ("the zone answers every address, as a list that has shut down or a parked domain"
              " does; not a listing")
NOT_LISTED = "not listed (the name does not exist)"


class DoctorTest(harness.TryTestCase):

    def test_each_kind_of_zone(self):
        folder = self.folder(zone_list([z for z, _, _ in ZONES]))
        with harness.resolver(NO_ANSWER):
            status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual([l for l in lines if l.startswith("zone ")],
                         ["zone %s: %s" % (z, v) for z, v, _ in ZONES])
        self.assertIn("summary: 9 zones used: 1 ok, 1 no-test-entry, 1 no-answer, "
                      "1 misspelt-zone, 3 refuses-resolver, 2 lists-everything", lines)

        # The resolver's own reason on each lookup line.
        got = without_lookup_times(lines)
        for line in ["  2.0.0.127.bl.test: 127.0.0.2",
                     "  2.0.0.127.notest.test: the name does not exist",
                     "  2.0.0.127.nosuch.test: no answer from the DNS server",
                     "  2.0.0.127.busy.test: 127.255.255.255"]:
            self.assertIn(line, got)

        # The .invalid name is asked once, when the first zone answering everything needs it,
        # and said apart from the test entries: after the last of them, under its own heading.
        probes = [i for i, l in enumerate(got) if PROBE in l]
        self.assertEqual([got[i] for i in probes],
                         ["  %s: no answer from the DNS server" % PROBE], "\n".join(lines))
        self.assertEqual(got[probes[0] - 2:probes[0]],
                         ["  1.0.0.127.%s: 127.0.0.2" % ZONES[-1][0],
                          harness.said("kProbeInvalidName", "en")[0]], "\n".join(lines))
        self.assertTrue(got[probes[0] + 1].startswith("zone "), "\n".join(lines))

        # Each zone stands in the one piece of advice of its verdict, and each refusal code
        # has advice of its own.
        advice = lines[lines.index("what to do:") + 1:]
        for zone, verdict, words in ZONES:
            with self.subTest(zone):
                said = [l for l in advice
                        if re.match(r"  %s \(([^)]*, )?%s(, [^)]*)?\): " % (verdict, zone), l)]
                if words is None:
                    self.assertEqual(said, [], "\n".join(advice))
                else:
                    self.assertEqual(len(said), 1, "\n".join(advice))
                    self.assertIn(words, said[0])
        self.assertEqual(len(advice), 7, "\n".join(advice))
        self.assertFalse([l for l in advice if "DNS itself" in l])

    def test_silent_zones_cost_one_time_out_together(self):
        # Eleven zones, two of them silent: each of their lookups waits the resolver's
        # time-out (1 s), four lookups in all. Asked one after another, they took 4 s; asked at
        # once, every name goes out within the first time-out, and the lines are as before.
        silent = ["quiet1.test", "quiet2.test"]
        zones = ZONES[:2] + [(silent[0], "no-answer slow", None)] + ZONES[2:6] + \
            [(silent[1], "no-answer slow", None)] + ZONES[6:]
        folder = self.folder(zone_list([z for z, _, _ in zones]))
        rules = dict(NO_ANSWER, **{zone: harness.SILENT for zone in silent})
        with harness.resolver(rules) as view:
            began = time.monotonic()
            status, lines = self.doctor(folder).status_and_lines()
            took = time.monotonic() - began
            sent = [t for t, _, kind, _ in view.queries if kind == 1]     # A queries
        self.assertEqual(status, 1)
        self.assertEqual([l for l in lines if l.startswith("zone ")],
                         ["zone %s: %s" % (z, v) for z, v, _ in zones])
        asked = [l.split(":")[0].strip() for l in lines if l.startswith("  ") and
                 re.match(r"  [12]\.0\.0\.127\.", l)]
        self.assertEqual(asked, ["%s.%s" % (entry, z) for z, _, _ in zones
                                 for entry in ("2.0.0.127", "1.0.0.127")], "\n".join(lines))
        self.assertLess(max(sent) - min(sent), 1.0, sent)
        self.assertLess(took, 4.0, "the silent zones' four time-outs, one after another")

    def test_probe_only_when_needed(self):
        # No answer needs the .invalid name: it is never asked; all ok is status 0.
        folder = self.folder(zone_list(["bl.test", "bl2.test", "reasons.test"]))
        status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertFalse([l for l in lines if "invalid" in l], "\n".join(lines))
        self.assertNotIn("what to do:", lines)

        # Error codes decide without it too.
        folder = self.folder(zone_list(["refuses.test", "misspelt.test", "notest.test"]))
        status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 1)
        self.assertFalse([l for l in lines if "invalid" in l], "\n".join(lines))

    def test_advice_names_the_list_read(self):
        # The fix goes into the list that was read: the varnok.rbl beside the DLL, the file
        # --zones names, or, for --zone names, no file at all.
        folder = self.folder(zone_list(["misspelt.test", "every.test"]))
        mine = os.path.join(folder.dir, "mine.rbl")
        with open(mine, "wb") as f:
            f.write(zone_list(["misspelt.test", "every.test"]).encode())
        # label, options after --zones, the list's name in the advice
        cases = [("beside the DLL", [], "varnok.rbl"),
                 ("--zones FILE", [harness.winpath(mine)], "mine.rbl"),
                 ("--zone NAME", ["--zone", "misspelt.test", "--zone", "every.test"],
                  "the zone list")]
        for label, options, name in cases:
            with self.subTest(label):
                status, lines = harness.run_try(["--zones", *options, "--dll",
                                                 harness.winpath(folder.dll)]).status_and_lines()
                self.assertEqual(status, 1)
                advice = lines[lines.index("what to do:") + 1:]
                self.assertEqual([l.rsplit("; ", 1)[-1] for l in advice],
                                 ["check the zone's name on the list's web page and correct "
                                  "it in " + name, "remove the zone from " + name],
                                 "\n".join(advice))


class AnswerTest(harness.TryTestCase):

    def test_answer_lines_and_reasons(self):
        folder = self.folder(zone_list(["bl.test", "reasons.test", "misspelt.test",
                                        "refuses.test", "busy.test", "oddcode.test",
                                        "rewrites.test", "every.test"]))
        status, lines = self.dry_run(
            folder, [folder.message("listed.eml", LISTED)]).status_and_lines()
        self.assertEqual(status, 1)
        start = lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertEqual(lines[start:], [
            "X-Varnok-Hit: 2.0.0.127.bl.test",
            "  answer 127.0.0.2: " + LISTING,
            "  reason: Listed in bl.test",
            "X-Varnok-Hit: 2.0.0.127.reasons.test",
            "  answer 127.0.0.2: " + LISTING,
            # ESC removed: a list's text cannot move the cursor or recolour the console.
            "  reason: Listed [31mred[0m, see http://x.test/127.0.0.2",
            "X-Varnok-Hit: 2.0.0.127.misspelt.test",
            "  answer 127.255.255.252: " + MISSPELT,
            "X-Varnok-Hit: 2.0.0.127.refuses.test",
            "  answer 127.255.255.254: " + PUBLIC,
            "X-Varnok-Hit: 2.0.0.127.busy.test",
            "  answer 127.255.255.255: " + BUSY,
            "X-Varnok-Hit: 2.0.0.127.oddcode.test",
            "  answer 127.255.255.250: the list's error code 127.255.255.250; not a listing",
            "X-Varnok-Hit: 2.0.0.127.rewrites.test",
            "  answer 198.51.100.99: " + EVERYTHING,
            "X-Varnok-Hit: 2.0.0.127.every.test",
            "  answer 127.0.0.2: " + EVERYTHING,
            "X-Varnok-HitCount: 8",
            "X-Varnok-HitFlag: 1",
        ])

        # A listing without a TXT record has no reason line; a long text is cut at 200 bytes,
        # and says so.
        folder = self.folder(zone_list(["reasons.test"]))
        message = folder.message("m.eml", b"Received: from a [198.51.100.7] [192.0.2.1]\r\n\r\n")
        status, lines = self.dry_run(folder, [message]).status_and_lines()
        self.assertEqual(status, 0)
        start = lines.index("X-Varnok-Hit: 7.100.51.198.reasons.test")
        self.assertEqual(lines[start:], [
            "X-Varnok-Hit: 7.100.51.198.reasons.test",
            "  answer 127.0.0.2: listed",
            "  reason: " + "long " * 40 + "...",           # 200 bytes, then the mark
            "X-Varnok-Hit: 1.2.0.192.reasons.test",
            "  answer 127.0.0.2: listed",
            "X-Varnok-HitCount: 2",
            "X-Varnok-HitFlag: 1",
        ])

    def test_address_check(self):
        folder = self.folder(zone_list(["bl.test", "notest.test", "nosuch.test", "refuses.test"]))
        with harness.resolver(NO_ANSWER):
            status, lines = harness.run_try(
                ["--dll", harness.winpath(folder.dll), "192.0.2.1"]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(without_lookup_times(lines), [
            "192.0.2.1 looked up in the 4 zones of %s, as the plug-in asks:"
            % harness.winpath(folder.rbl_path),
            "  1.2.0.192.bl.test: 127.0.0.2: listed",
            "  reason: Listed in bl.test",
            "  1.2.0.192.notest.test: 127.0.0.2: listed",
            "  reason: Listed in notest.test",
            "  1.2.0.192.nosuch.test: none: no answer from the DNS server; the plug-in counts"
            " that as not listed",
            "  1.2.0.192.refuses.test: 127.255.255.254: " + PUBLIC,
        ])

        # An address listed in a zone exits 1, as scripts expect of a blacklist lookup tool.
        status, lines = harness.run_try(["--dll", harness.winpath(folder.dll), "--zone",
                                         "bl.test", "--zone", "notest.test", "203.0.113.9",
                                         "010.20.30.40"]).status_and_lines()
        self.assertEqual(status, 1, "\n".join(lines))
        self.assertEqual(without_lookup_times(lines), [
            "203.0.113.9 looked up in the 2 zones given with --zone, as the plug-in asks:",
            "  9.113.0.203.bl.test: none: " + NOT_LISTED,
            "  9.113.0.203.notest.test: none: " + NOT_LISTED,
            "010.20.30.40 looked up in the 2 zones given with --zone, as the plug-in asks:",
            "  40.30.20.10.bl.test: 127.0.0.2: listed",
            "  reason: Listed in bl.test",
            "  40.30.20.10.notest.test: none: " + NOT_LISTED,
        ])

        # A file of that name is a message: the dry run tries it.
        folder.write("192.0.2.1", LISTED)
        status, lines = harness.run_try(["--dll", harness.winpath(folder.dll), "192.0.2.1"],
                                        cwd=folder.dir).status_and_lines()
        self.assertIn("message: 192.0.2.1", lines)
        self.assertIn("X-Varnok-Hit: 2.0.0.127.bl.test", lines)

    def test_address_check_exit_status(self):
        folder = self.folder(zone_list(["bl.test", "bl2.test"]))
        message = folder.message("m.eml", LISTED)
        dll = harness.winpath(folder.dll)
        # label, arguments after --dll, exit status
        cases = [("no zone lists it", ["192.0.2.9"], 0),
                 ("one zone of two lists it", ["203.0.113.7"], 1),
                 ("one address of two is listed", ["192.0.2.9", "10.20.30.40"], 1),
                 ("an answer that needs attention", ["--zone", "refuses.test", "192.0.2.9"], 1),
                 ("an address and a message", ["192.0.2.9", message], 2),
                 ("an unknown option", ["--frobnicate", "192.0.2.9"], 2)]
        for label, args, want in cases:
            with self.subTest(label):
                status, lines = harness.run_try(["--dll", dll, *args]).status_and_lines()
                self.assertEqual(status, want, "\n".join(lines))


class ZoneOptionTest(harness.TryTestCase):

    def test_zones_instead_of_the_list(self):
        folder = self.folder(zone_list(["notest.test"]))
        with open(folder.rbl_path, "rb") as f:
            rbl = f.read()
        given = ["--zone", "bl.test", "--zone", "bl2.test"]

        status, lines = self.doctor(folder, *given).status_and_lines()
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertEqual([l for l in lines if l.startswith("zone ")],
                         ["zone bl.test: ok", "zone bl2.test: ok"])
        self.assertFalse([l for l in lines if "notest" in l])

        status, lines = self.dry_run(
            folder, [folder.message("listed.eml", LISTED)], given).status_and_lines()
        self.assertEqual(status, 0, "\n".join(lines))
        self.assertEqual([l for l in lines if l.startswith("X-Varnok-Hit: ")],
                         ["X-Varnok-Hit: 2.0.0.127.bl.test", "X-Varnok-Hit: 2.0.0.127.bl2.test"])
        self.assertIn("zones read: 2 (varnok-try --zones says which, and whether each answers "
                      "honestly)", lines)

        with open(folder.rbl_path, "rb") as f:
            self.assertEqual(f.read(), rbl)


if __name__ == "__main__":
    unittest.main()
