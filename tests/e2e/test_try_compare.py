"""End-to-end tests of the comparison (varnok-try --good PATH --spam PATH): generated good
mail and spam whose listings this test knows, run through the real plug-in, the table and its
CSV equal to the reference this test computes, one row per kind of answer (a listing, a
policy range, an error code, an allow list), the stored X-Varnok-Hit lines counted, the table
fitted to 80 columns in both languages, and bad input said. bl.test is the sandbox's; the
other lists' names are answered by a resolver of the test's own."""
import csv
import os
import unicodedata
import unittest

import harness
from harness import every_name, said, zone_list

ZONES = ["bl.test", "zen.spamhaus.org", "list.dnswl.org"]
GOOD = ["203.0.113.%d" % (10 + i) for i in range(10)]
SPAM = ["198.51.100.%d" % (10 + i) if i < 6 else "203.0.113.%d" % (100 + i) for i in range(10)]
# What the test's resolver answers for an address in a zone; bl.test lists 198.51.100.0/24.
ANSWERS = {("zen.spamhaus.org", GOOD[0]): "127.0.0.11", ("zen.spamhaus.org", GOOD[1]): "127.0.0.10",
           ("list.dnswl.org", GOOD[2]): "127.0.10.2",
           **{("zen.spamhaus.org", SPAM[i]): "127.0.0.4" for i in range(4, 8)},
           ("zen.spamhaus.org", SPAM[8]): "127.255.255.255"}
# The zones whose X-Varnok-Hit lines a spam message came in with.
STORED = {0: ["bl.test", "zen.spamhaus.org"], 1: ["zen.spamhaus.org"], 2: ["zen.spamhaus.org"],
          3: ["zen.spamhaus.org"], 4: ["zen.spamhaus.org"], 9: ["bl.test", "zen.spamhaus.org"]}


def reversed_address(address):
    return ".".join(reversed(address.split(".")))


def query(zone, address):
    return reversed_address(address) + "." + zone


RULES = {query(zone, address): every_name(code) for (zone, address), code in ANSWERS.items()}


def message(address, number, stored=()):
    """A message from address; its stored hit lines name an address in 192.0.2.0/24 that
    bl.test does not list, so that the plug-in's scan finds nothing new in them."""
    lines = ["X-Varnok-Hit: %s" % query(zone, "192.0.2.%d" % (100 + number)) for zone in stored]
    if stored:
        lines += ["X-Varnok-HitCount: %d" % len(stored), "X-Varnok-HitFlag: 1"]
    header = ["Received: from a (a [%s])" % address, "Subject: message %d" % number, *lines]
    return ("\r\n".join(header) + "\r\n\r\nbody\r\n").encode()


def listed(zone, address):
    return zone == "bl.test" and address.startswith("198.51.100.") or (zone, address) in ANSWERS


def reference():
    """{zone: (good flagged, spam flagged, spam alone, spam when it arrived)}, and the list's."""
    rows = {}
    for zone in ZONES:
        spam_alone = sum(1 for a in SPAM if listed(zone, a) and
                         not any(listed(z, a) for z in ZONES if z != zone))
        rows[zone] = (sum(listed(zone, a) for a in GOOD), sum(listed(zone, a) for a in SPAM),
                      spam_alone, sum(zone in zones for zones in STORED.values()))
    rows["list"] = (sum(any(listed(z, a) for z in ZONES) for a in GOOD),
                    sum(any(listed(z, a) for z in ZONES) for a in SPAM), None, len(STORED))
    return rows


def write_mail(folder):
    """The good mail and the spam, in the folders good and spam of the PluginFolder."""
    for side, addresses in [("good", GOOD), ("spam", SPAM)]:
        os.mkdir(os.path.join(folder.dir, side))
        for i, address in enumerate(addresses):
            stored = STORED.get(i, ()) if side == "spam" else ()
            folder.write(os.path.join(side, "%d.eml" % i), message(address, i, stored))


def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


class CompareTest(harness.TryTestCase):

    def setUp(self):
        self.folder_ = self.folder(zone_list(ZONES))
        write_mail(self.folder_)

    def compare(self, *arguments, language="en"):
        env = {"LANG": "C.UTF-8" if language == "en" else "ja_JP.UTF-8"}
        with harness.resolver(RULES):
            return harness.run_try(["--dll", harness.winpath(self.folder_.dll), "--lang",
                                    language, *arguments], cwd=self.folder_.dir,
                                   env=env).status_and_lines("cp437" if language == "en"
                                                             else "cp932")

    def test_the_table_and_its_csv_equal_the_reference(self):
        status, lines = self.compare("--good", "good", "--spam", "spam", "--csv", "c.csv")
        shown = "\n".join(lines)
        # A hit with an error code needs attention, as in the dry run.
        self.assertEqual(status, 1, shown)
        with open(os.path.join(self.folder_.dir, "c.csv"), encoding="utf-8-sig", newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([r["zone"] for r in rows], ZONES + ["(the whole list)"])
        want = reference()
        for row, key in zip(rows, ZONES + ["list"]):
            good, spam, alone, arrived = want[key]
            with self.subTest(key):
                self.assertEqual((row["good messages"], row["spam messages"]), ("10", "10"))
                self.assertEqual((int(row["good flagged"]), int(row["spam flagged"])),
                                 (good, spam))
                self.assertEqual(row["spam flagged by this zone alone"],
                                 "" if alone is None else str(alone))
                self.assertEqual(int(row["spam flagged when it arrived"]), arrived)
                # The console's row says the same counts.
                name = key if key != "list" else "the whole list"
                line = next(l for l in lines if l.startswith(name + " "))
                numbers = line[len(name):].split()
                self.assertEqual((int(numbers[0]), int(numbers[2])), (good, spam), line)
        # One row a kind of answer: a listing, a policy range, an error code, an allow list.
        by_zone = {r["zone"]: r for r in rows}
        for label, zone, column, count in [
                ("a listing", "zen.spamhaus.org", "spam flagged by a listing", 4),
                ("a policy range", "zen.spamhaus.org", "good flagged by a policy range", 2),
                ("an error code", "zen.spamhaus.org", "spam flagged by an error code", 1),
                ("an allow list", "list.dnswl.org", "good flagged by an allow list", 1)]:
            with self.subTest(label):
                self.assertEqual(by_zone[zone][column], str(count))
        # What the numbers say.
        for words in ["zen.spamhaus.org flags 2 of your 10 good messages (20.0%): 2 by a "
                      "policy range", "use sbl-xbl.spamhaus.org instead",
                      "list.dnswl.org flags 1 of your 10 good messages (10.0%): 1 by an allow "
                      "list", "list.dnswl.org catches no spam that the other zones do not",
                      "zen.spamhaus.org: today 50.0% of your spam; when it arrived 60.0%",
                      "zen.spamhaus.org: 1 of the flagged messages got an error code"]:
            self.assertIn(words, shown)

    def test_the_table_fits_80_columns_in_both_languages(self):
        for language in ["en", "ja"]:
            with self.subTest(language):
                _, lines = self.compare("--good", "good", "--spam", "spam", language=language)
                heading = said("kCompareHeading", language, "10", "10")[0]
                table = lines[lines.index(heading):]
                table = table[:table.index(said("kCompareColumnsSaid", language)[0])]
                self.assertEqual(len(table), 2 + len(ZONES) + 1, "\n".join(table))
                self.assertEqual([l for l in table if columns(l) > 79], [])
                # Each row's cells stand apart: the counts, shares, S/O, alone, the wait.
                for line in table[2:-1]:
                    self.assertEqual(len(line.split()), 9, line)

    def test_bad_input_is_said(self):
        os.mkdir(os.path.join(self.folder_.dir, "empty"))
        self.folder_.write("notes.txt", b"")
        cases = [
            ("a message given as both", ["--good", "good", "--spam", "good\\1.eml"], 1,
             "is given both as good mail and as spam"),
            ("an empty folder", ["--good", "empty", "--spam", "spam"], 1,
             "no good message was found in what --good names"),
            ("a file that is no message", ["--good", "good", "--spam", "notes.txt"], 1,
             "no spam message was found in what --spam names"),
            ("--good alone", ["--good", "good"], 2, "--good and --spam go together"),
            ("a message beside them", ["--good", "good", "--spam", "spam", "x.eml"], 2,
             "(x.eml has neither)"),
        ]
        for label, arguments, want, words in cases:
            with self.subTest(label):
                status, lines = self.compare(*arguments)
                self.assertEqual(status, want, "\n".join(lines))
                self.assertIn(words, "\n".join(lines))


if __name__ == "__main__":
    unittest.main()
