"""End-to-end tests of varnok-try's diagnoses when DNS itself fails or lies: no DNS server at
all, a server that never answers, a zone that never answers while other names are, and a
resolver that answers every name. Each test's runs ask a resolver of the test's own
(harness.resolver)."""
import re
import unittest

import harness
from harness import LISTED, verdict_lines, without_lookup_times

INVENTED = "203.0.113.80"   # the one address the lying resolver answers every name with
PROBE = "varnok-try-probe.invalid"
# Words of the two sentences a zone's silence may get (this test's own copies).
DNS_SILENT = "DNS itself is not answering"
ZONE_SILENT = ("while it answers other names, so the silence is the zone's: the list may refuse"
               " DNS servers it does not know (some lists ask you to register yours), or the"
               " zone is gone")


class DnsFailureTest(harness.TryTestCase):

    def test_no_dns_server(self):
        folder = self.folder("bl.test\r\nnotest.test\r\n")
        with harness.no_dns_server():
            status, lines = self.doctor(folder).status_and_lines()
            address_status, address_lines = harness.run_try(
                ["--dll", harness.winpath(folder.dll), "127.0.0.2"]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: no-answer",
                                                "zone notest.test: no-answer"])
        self.assertTrue(all(re.match(r"  \S+: no answer from the DNS server \(\d", l)
                            for l in lines if l.startswith("  2.0.0.127.")), "\n".join(lines))
        # One sentence for DNS itself, none that blames each zone's spelling.
        advice = lines[lines.index("what to do:") + 1:]
        self.assertEqual(len(advice), 1, "\n".join(advice))
        self.assertTrue(advice[0].startswith("  no-answer (bl.test, notest.test): no zone got "
                                             "any answer: DNS itself is not answering here"))
        self.assertFalse([l for l in lines if "spelling" in l])
        # Only after the .invalid name got no answer either.
        self.assertIn("  %s: no answer from the DNS server" % PROBE,
                      without_lookup_times(lines))

        self.assertEqual(address_status, 1)
        self.assertIn("  2.0.0.127.bl.test: none: no answer from the DNS server; the plug-in"
                      " counts that as not listed",
                      without_lookup_times(address_lines))

    def test_server_that_never_answers(self):
        folder = self.folder("bl.test\r\n")
        with harness.resolver({"": harness.SILENT}):
            status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: no-answer slow"])
        timed_out = [l for l in lines
                     if re.match(r"  [12]\.0\.0\.127\.bl\.test: no answer from the DNS server: "
                                 r"timed out after 1\.\d\d s$", l)]
        self.assertEqual(len(timed_out), 2, "\n".join(lines))

    def test_zone_that_never_answers_while_dns_does(self):
        # label, zone list, the silent zone, the .invalid name asked
        cases = [("the list's only zone; the .invalid name is answered",
                  "bl.test\r\n", "bl.test", True),
                 ("one zone of two; the other is answered", "bl.test\r\nbl2.test\r\n",
                  "bl2.test", False)]
        for label, rbl, silent, probed in cases:
            with self.subTest(label):
                folder = self.folder(rbl)
                with harness.resolver({silent: harness.SILENT}):
                    status, lines = self.doctor(folder).status_and_lines()
                self.assertEqual(status, 1)
                # Each lookup of it waited the resolver's time-out: slow as well.
                self.assertIn("zone %s: no-answer slow" % silent, verdict_lines(lines))
                self.assertEqual([l for l in without_lookup_times(lines) if PROBE in l],
                                 ["  %s: the name does not exist" % PROBE] if probed else [])
                advice = [l for l in lines[lines.index("what to do:") + 1:]
                          if l.startswith("  no-answer")]
                self.assertEqual(len(advice), 1, "\n".join(lines))
                self.assertTrue(advice[0].startswith("  no-answer (%s): " % silent), advice[0])
                self.assertIn(ZONE_SILENT, advice[0])
                self.assertTrue(advice[0].endswith("drop the zone from varnok.rbl"), advice[0])
                self.assertFalse([l for l in lines if DNS_SILENT in l], "\n".join(lines))

    def test_resolver_that_answers_every_name(self):
        folder = self.folder("bl.test\r\nevery.test\r\n")
        with harness.resolver({"": harness.every_name(INVENTED)}):
            status, lines = self.doctor(folder).status_and_lines()
            dry_status, dry_lines = self.dry_run(
                folder, [folder.message("listed.eml", LISTED)]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(verdict_lines(lines), ["zone bl.test: resolver-rewrites",
                                                "zone every.test: resolver-rewrites"])
        self.assertEqual([l.split(" (")[0] for l in lines if "invalid:" in l],
                         ["  varnok-try-probe.invalid: " + INVENTED])
        advice = lines[lines.index("what to do:") + 1:]
        self.assertEqual(len(advice), 1, "\n".join(advice))
        self.assertTrue(advice[0].startswith("  resolver-rewrites (bl.test, every.test): your "
                                             "DNS server or a DNS filter answers even for a name"
                                             " under .invalid"), advice[0])

        # The hits are the resolver's, and no TXT record means no reason line.
        self.assertEqual(dry_status, 1)
        start = dry_lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertEqual(dry_lines[start:start + 4], [
            "X-Varnok-Hit: 2.0.0.127.bl.test",
            "  answer %s: no list's answer: your DNS server or a DNS filter answers even for"
            " names that cannot exist; not a listing" % INVENTED,
            "X-Varnok-Hit: 2.0.0.127.every.test",
            "  answer %s: no list's answer: your DNS server or a DNS filter answers even for"
            " names that cannot exist; not a listing" % INVENTED,
        ])

    def test_answer_is_the_plugin_lookups_own(self):
        # Each name is answered once and never again: the answer line is what the plug-in's
        # own lookup got, not a second lookup's time-out.
        folder = self.folder("bl.test\r\n")
        with harness.resolver({"": harness.every_name(INVENTED, once=True)}) as view:
            status, lines = self.dry_run(
                folder, [folder.message("listed.eml", LISTED)]).status_and_lines()
        self.assertEqual(status, 1)
        start = lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertEqual(lines[start + 1], "  answer %s: no list's answer: your DNS server or a "
                         "DNS filter answers even for names that cannot exist; not a listing"
                         % INVENTED)
        self.assertEqual(view.names().count("2.0.0.127.bl.test"), 1, view.names())

if __name__ == "__main__":
    unittest.main()
