"""End-to-end tests of the well-known lists' answers as varnok-try says them: each documented
code in the dry run's answer line and in the address check as its list means it (a listing, a
policy range, an allow list), an unknown list's code in the generic words, and the doctor's
verdicts on the lists Varnok cannot use (an allow list, a reputation list, a domain list),
which need attention. The lists' names are answered by a resolver of the test's own inside
the sandbox; every other name gets NXDOMAIN from the sandbox's."""
import unittest

import harness
from harness import every_name, said, zone_list

ADDRESS = "192.0.2.2"
MESSAGE = b"Received: from a (a [192.0.2.2])\r\nSubject: one address\r\n\r\nbody\r\n"
# zone, the code its rule answers for ADDRESS, the catalog text of the meaning said
ANSWERS = [("zen.spamhaus.org", "127.0.0.4", "kCodeXbl"),
           ("pbl.spamhaus.org", "127.0.0.10", "kCodePblByProvider"),
           ("list.dnswl.org", "127.0.10.2", "kCodeAllowed"),
           ("bl.test", "127.0.0.2", "kMeaningListed")]
RULES = {"2.2.0.192." + zone: every_name(code) for zone, code, _ in ANSWERS
         if zone != "bl.test"}          # the sandbox's bl.test lists ADDRESS itself
# The locale of each language's run (code page 932 for Japanese) and its output's encoding.
LOCALES = {"en": ({"LANG": "C.UTF-8"}, "cp437"), "ja": ({"LANG": "ja_JP.UTF-8"}, "cp932")}


def meanings(lines, language):
    """The meaning each zone's answer is said with, by zone, in the order of ANSWERS."""
    got = {}
    for zone, code, text in ANSWERS:
        meaning = said(text, language)[0]
        got[zone] = any(code in line and line.endswith(meaning) for line in lines)
    return got


class KnownListsTest(harness.TryTestCase):

    def test_each_code_as_its_list_means_it(self):
        folder = self.folder(zone_list([zone for zone, _, _ in ANSWERS]))
        folder.message("one.eml", MESSAGE)
        want = {zone: True for zone, _, _ in ANSWERS}
        for language in ["en", "ja"]:
            for job, arguments in [("dry run", ["one.eml"]),
                                   ("address check", [ADDRESS])]:
                with self.subTest(job, language=language), harness.resolver(RULES):
                    env, encoding = LOCALES[language]
                    status, lines = harness.run_try(
                        ["--dll", harness.winpath(folder.dll), "--lang", language, *arguments],
                        cwd=folder.dir, env=env).status_and_lines(encoding)
                    self.assertEqual(meanings(lines, language), want, "\n".join(lines))
                    # Every hit here is a listing as the plug-in counts it: the address check
                    # says the address is listed (1), the dry run that all is well (0).
                    self.assertEqual(status, 1 if job == "address check" else 0,
                                     "\n".join(lines))

    def test_the_doctor_names_the_lists_varnok_cannot_use(self):
        zones = [("list.dnswl.org", "allow-list"), ("rep.mailspike.net", "allow-list"),
                 ("dbl.spamhaus.org", "domain-list"), ("bl.test", "ok")]
        folder = self.folder(zone_list([zone for zone, _ in zones]))
        rules = {"2.0.0.127.list.dnswl.org": every_name("127.0.10.2"),
                 "2.0.0.127.rep.mailspike.net": every_name("127.0.0.13")}
        with harness.resolver(rules):
            status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(status, 1, "\n".join(lines))
        self.assertEqual(harness.verdict_lines(lines),
                         ["zone %s: %s" % zone for zone in zones])
        for text, names in [("kAdviceAllowList", "list.dnswl.org, rep.mailspike.net"),
                            ("kAdviceDomainList", "dbl.spamhaus.org")]:
            advice = said(text, "en", "varnok.rbl")[0]
            self.assertTrue(any(names in line and line.endswith(advice) for line in lines),
                            "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
