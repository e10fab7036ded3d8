"""The window's dry run under Wine on Xvfb, driven as test_window drives it: a folder of
messages dropped gives a group a message (its row in bold, under it the addresses its header
shows, checked or not and why, the header without its end, its hits) and the zones' totals
apart; the progress bar counts the messages; what is dropped while the window is busy waits
and is then tried; Save table as CSV is off once the table shows something else."""
import unittest

import harness
from test_window import LANGUAGES, WindowTest, parts, setUpModule, tearDownModule, text

__all__ = ["setUpModule", "tearDownModule"]

# The rows' numbers as the window keeps them: a plain row, a heading, an indented row.
PLAIN, HEADING, INDENTED = "0", "1", "2"

# name, message, the texts of the rows under its heading that say its addresses and header
# (each a catalog text and its arguments; a list argument given as its items)
MESSAGES = [
    ("a-listed.eml", b"Received: from [192.0.2.1]\r\nSubject: listed\r\n\r\nbody\r\n",
     [("kAddressesChecked", [["192.0.2.1"]])]),
    ("b-private.eml",
     b"Received: from [10.9.8.7] by [127.0.0.1]\r\nSubject: inside\r\n\r\nbody\r\n",
     [("kAddressesChecked", [[("kAddressMarked", "10.9.8.7", "kRangePrivate"),
                              ("kAddressMarked", "127.0.0.1", "kRangeLoopback")]]),
      ("kRangesNeverListed", [])]),
    ("c-not-checked.eml",
     b"Received: from [1.2.3.4] ([2001:db8::1])\r\nX-Seen: 198.51.100.7\r\n"
     b"X-Also: 1.2.3.4\r\n\r\nbody\r\n",
     [("kAddressesChecked", [["198.51.100.7"]]),
      ("kAddressesNotCheckedShort", [[("kAddressTimes", "1.2.3.4", "2")]]),
      ("kAddressesNotCheckedIpv6", [["2001:db8::1"]])]),
    ("d-no-end.eml", b"Subject: no end\r\nX-Seen: 203.0.113.9\r\n",
     [("kAddressesChecked", [["203.0.113.9"]]), ("kHeaderHasNoEnd", [])]),
]


def said(language, name, arguments):
    """A catalog text as the window shows it: filled, its margin taken off; an argument that
    is a list is its items, each a text or (name, argument, range name), in one text."""
    def item(value):
        if isinstance(value, str):
            return value
        name, token, other = value
        return text(name, language, token, text(other, language) if other.startswith("k")
                    else other)
    filled = [text("kListSeparator", language).join(item(v) for v in a)
              if isinstance(a, list) else a for a in arguments]
    return text(name, language, *filled).strip()


def groups(lines):
    """The driver's "groups" lines: [(indent, number, [cells])]."""
    rows = []
    for line in lines:
        if line[:1].isdigit():
            indent, number, rest = line.split(" ", 2)
            rows.append((indent, number, rest.split(" | ")))
    return rows


class Results(WindowTest):

    def test_a_dropped_folder_shows_a_group_a_message_and_the_zones_totals_apart(self):
        for language, _ in LANGUAGES:
            with self.subTest(language=language):
                folder = self.folder(rbl=b"bl.test\r\n")
                mail = self.folder(rbl=None)
                for name, data, _ in MESSAGES:
                    mail.write(name, data)
                lines = parts(self.drive(folder, language, "drop", harness.winpath(mail.dir),
                                         "groups", "texts", "type", "address-edit",
                                         "127.0.0.2", "click", "look-up", "mark", "looked",
                                         "texts"))
                rows = groups(lines[""])
                headings = [cells[0] for _, number, cells in rows if number == HEADING]
                self.assertEqual(headings, [name for name, _, _ in MESSAGES] +
                                 [text("kWindowZonesHeading", language)])
                # Under each message, its addresses and header as the console says them,
                # then its hits, each with its query name and answer.
                at = 0
                for name, _, want in MESSAGES:
                    at = [r[2][0] for r in rows].index(name, at) + 1
                    under = []
                    while at < len(rows) and rows[at][1] == PLAIN:
                        under.append(rows[at][2])
                        at += 1
                    shown = [cells[3] for cells in under if not cells[1]]
                    self.assertEqual(shown, [said(language, *w) for w in want], name)
                    self.assertTrue(all(cells[0] == "" for cells in under), under)
                    hits = [cells[1:3] for cells in under if cells[1]]
                    listed = {"a-listed.eml": [["1.2.0.192.bl.test", "127.0.0.2"]],
                              "c-not-checked.eml": [["7.100.51.198.bl.test", "127.0.0.2"]]}
                    self.assertEqual(hits, listed.get(name, []), name)
                # The zones apart: the run's totals in their heading, each zone under it.
                totals = rows[at]
                summed = text("kTotals", language, "4", "{2}", "{3}", "{4}")
                self.assertTrue(totals[2][3].startswith(summed[:summed.index("{")]), totals)
                self.assertEqual([(indent, number, cells[0]) for indent, number, cells
                                  in rows[at + 1:]], [("1", INDENTED, "bl.test")])
                self.assertIn("save-table: %s" % text("kWindowSaveTableButton", language),
                              lines[""])
                # The table shows a look-up now: there is no dry run's table to save.
                self.assertIn("save-table: %s (disabled)"
                              % text("kWindowSaveTableButton", language), lines["looked"])

    def test_a_drop_while_a_run_goes_on_waits_and_is_then_tried(self):
        folder = self.folder(rbl=b"bl.test\r\n")
        first = self.folder(rbl=None)
        for n in range(1, 4):
            first.write("m%d.eml" % n, b"Received: from [192.0.2.%d]\r\n\r\nbody\r\n" % (10 + n))
        later = folder.message("later.eml", b"Received: from [192.0.2.1]\r\n\r\nbody\r\n")
        # The first folder's lookups answered 3 s late, so that it runs while the rest is
        # dropped; the zone's test entries, asked on opening, at once.
        slow = {"%d.2.0.192.bl.test" % (10 + n): harness.slow(3) for n in range(1, 4)}
        with harness.resolver(slow, timeout=10) as view:
            lines = parts(self.drive(folder, "en", "drop-busy", harness.winpath(first.dir),
                                     "wait", "1", "progress", "drop-busy", later, "notice",
                                     "rest", "wait", "1", "rest", "mark", "after", "groups",
                                     "notice"))
        # The bar counts the three messages of the first run.
        self.assertIn("progress 0 of 3", lines[""])
        self.assertIn("notice: " + text("kWindowTryWaiting", "en", "1"), lines[""])
        # Both ran: the first folder's names were asked, and the table is the later drop's.
        self.assertTrue({"11.2.0.192.bl.test", "1.2.0.192.bl.test"} <= set(view.names()),
                        view.names())
        rows = groups(lines["after"])
        self.assertEqual([cells[0] for _, number, cells in rows if number == HEADING],
                         ["later.eml", text("kWindowZonesHeading", "en")])


if __name__ == "__main__":
    unittest.main()
