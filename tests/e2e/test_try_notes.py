"""End-to-end tests of the zone list doctor's notes, through the real varnok-try and varnok.dll
under Wine in the DNS sandbox: for each awkward zone list, the note said on its line, in
English, its fix said once (on the note's line when the note only informs, under "what to do"
when it needs attention), and the exit status it gives; the notes' place in the summary and in
"what to do"; and a saved message given as the zone list, refused before any lookup."""
import unittest

import harness
from harness import LISTED


def noted(lines):
    """The notes' lines: those after the heading and before the first zone or summary line."""
    notes = []
    for line in lines[1:]:
        if line.startswith(("zone ", "0 zones read", "summary:")):
            break
        notes.append(line)
    return notes


def fixes_said(lines):
    """The lines under "what to do", their indent taken off."""
    if "what to do:" not in lines:
        return []
    return [line[2:] for line in lines[lines.index("what to do:") + 1:]]


# label, the zone list's bytes, the lines of its notes, the fixes said under "what to do",
# unindented (a note that needs attention gives its fix there alone), the exit status with --offline
CASES = [
    ("a remark after a zone", b"bl.test\r\nbl2.test # the second\r\n",
     ["line 2: '#' after the zone bl2.test makes the whole line a comment, so bl2.test is not "
      "used"],
     ["line 2: move the remark to a line of its own that begins with '#', so that bl2.test is "
      "used"], 1),
    ("no line end on the last line", b"bl.test\r\nbl2.test",
     ["line 2: the last line has no line end, and the plug-in uses a last line only when it "
      "has one, so bl2.test is not used"],
     ["line 2: press Enter at the end of bl2.test, and save"], 1),
    ("an IPv4 address", b"192.0.2.25\r\n",
     ["line 1: 192.0.2.25 is an IP address, not a zone: the plug-in would ask names such as "
      "2.0.0.127.192.0.2.25, which no blacklist answers"],
     ["line 1: write the zone names of blacklists here (such as bl.example.org); to see "
      "whether 192.0.2.25 is listed, run varnok-try 192.0.2.25"], 1),
    ("a URL", b"https://bl.test/\r\n",
     ["line 1: this is a web address, not a zone name; the plug-in reads it as the zone "
      "httpsbl.test"],
     ["line 1: write only the zone's name, as the list gives it for DNS lookups (such as "
      "bl.example.org)"], 1),
    ("two zones on a line, and two separated by a comma",
     b"bl.test bl2.test\r\nbl2.test,bl.test\r\n",
     ["line 1: 2 zones stand on this line; the plug-in reads them as one name, "
      "bl.testbl2.test",
      "line 2: 2 zones stand on this line; the plug-in reads them as one name, "
      "bl2.testbl.test"],
     ["line 1: write one zone a line", "line 2: write one zone a line"], 1),
    ("a Japanese remark on a zone line, Shift-JIS", "bl.test　スパム\r\n".encode("cp932"),
     ["line 1: non-ASCII text on a zone line: bytes of its characters are read as letters, so "
      "the plug-in reads the zone bl.testXp"],
     ["line 1: put the remark on a line of its own that begins with '#'"], 1),
    ("a trailing dot", b"bl.test.\r\n",
     ["line 1: bl.test. ends with a dot: the plug-in asks names such as 2.0.0.127.bl.test., "
      "which DNS takes as the same names without the dot, so the zone works; the dot may stay, "
      "or go: the zone reads the same"],
     [], 0),
    ("UTF-16: one note, and none on its CRs",
     "# ブラックリスト\r\nbl.test\r\n".encode("utf-16"),
     ["line 1: the file is saved as UTF-16 (Unicode), which the plug-in reads byte by byte: "
      "its zones read right today, but a non-ASCII remark can turn into letters or line ends; "
      "save it as ANSI or UTF-8 instead (in Notepad: Save As, Encoding)"],
     [], 0),
    ("a BOM and a duplicate only inform", b"\xef\xbb\xbfbl.test\r\nbl.test\r\n",
     ["line 1: a UTF-8 byte-order mark begins the file; the plug-in drops it, and the first "
      "line reads as written; nothing needs doing",
      "line 2: bl.test is listed again (first on line 1): the plug-in asks it twice for every "
      "address; remove one of the two lines"],
     [], 0),
    ("an empty list", b"",
     ["the zone list is empty, so the plug-in checks nothing"],
     ["the zone list: write the zones you want into it, one a line"], 1),
    ("every zone commented out", b"# Spamhaus ZEN\r\n#zen.example.org\r\n#bl.test\r\n",
     ["every zone in the list is commented out: a '#' stands before each, such as "
      "zen.example.org on line 2"],
     ["the zone list: remove the '#' before the zones you want to use, and nothing else"], 1),
    ("Notepad's last line without its line end, a full-width '＃' on it",
     "bl.test\r\nzen.spamhaus.org ＃ main".encode("utf-8"),
     ["line 2: the last line has no line end, and the plug-in uses a last line only when it "
      "has one, so this line yields no zone; with a line end it would yield the zone "
      "zen.spamhaus.orgmain"],
     ["line 2: press Enter at the end of the line, and save"], 1),
    ("copies of a zone lost while line 1 keeps it", b"bl.test\r\nbl.test # again\r\nbl.test",
     ["line 2: '#' after the zone bl.test makes the whole line a comment, so this copy of "
      "bl.test is not used; bl.test is used all the same, from line 1; nothing needs doing "
      "while line 1 stays",
      "line 3: the last line has no line end, and the plug-in uses a last line only when it "
      "has one, so this copy of bl.test is not used; bl.test is used all the same, from line 1; "
      "nothing needs doing while line 1 stays"],
     [], 0),
    ("the end-of-file mark copy /a leaves", b"bl.test\r\n\x1a",
     ["line 2: the file ends with a byte 0x1A (an end-of-file mark), as copy /a and old "
      "editors leave it; the plug-in stops reading there and loses nothing; nothing needs "
      "doing"],
     [], 0),
    ("a list of labelled zones is no message", b"Spamhaus: bl.test\r\nSpamCop: bl2.test\r\n",
     ["line 1: blanks and the characters : inside the name are dropped, so the plug-in reads "
      "the zone Spamhausbl.test",
      "line 2: blanks and the characters : inside the name are dropped, so the plug-in reads "
      "the zone SpamCopbl2.test"],
     ["line 1: leave the zone alone on its line; a remark goes on a line of its own that "
      "begins with '#'",
      "line 2: leave the zone alone on its line; a remark goes on a line of its own that "
      "begins with '#'"], 1),
    ("a line meant as a comment by ';'", b"; bl.test\r\n",
     ["line 1: the plug-in takes no line that begins with ';' for a comment: it reads the zone "
      "bl.test from this one; only '#' makes a comment"],
     ["line 1: write '#' in place of ';' to make the line a comment"], 1),
    ("a zone in full-width letters, Shift-JIS", "ｂｌ２．ｔｅｓｔ\r\n".encode("cp932"),
     ["line 1: the zone's name is written in full-width characters, which the plug-in does not "
      "read as letters and digits: it reads the zone QD from this line"],
     ["line 1: write zone names in half-width (ASCII) letters and digits"], 1),
    ("the same zone in capitals", b"bl.test\r\nBL.TEST\r\n",
     ["line 2: BL.TEST is the zone bl.test of line 1 again, written otherwise: DNS takes both "
      "as one name, so the plug-in asks it twice for every address; remove one of the two "
      "lines"],
     [], 0),
    ("65,535 bytes end inside a comment line", b"bl.test\r\n# " + b"x" * 65530 +
     b"\r\nbl2.test\r\nzen.example.org\r\n",
     ["line 2: the plug-in reads only the first 65,535 bytes of the file, so it does not read "
      "3 lines from this one on, and loses 2 zones: bl2.test, zen.example.org"],
     ["line 2: make the file shorter than 65,535 bytes: shorten the long comments, or put the "
      "zones first"], 1),
]


class NotesTest(harness.TryTestCase):

    def test_each_note_with_its_fix_and_status(self):
        for label, data, notes, fixes, status in CASES:
            with self.subTest(label):
                folder = self.folder(data)
                got_status, lines = harness.run_try(
                    ["--zones", harness.winpath(folder.rbl_path), "--offline"]).status_and_lines()
                self.assertEqual(noted(lines), notes, "\n".join(lines))
                self.assertEqual(fixes_said(lines), fixes, "\n".join(lines))
                self.assertEqual(got_status, status, "\n".join(lines))

    def test_notes_stand_before_the_verdicts(self):
        # Every zone answers ok, and the note that drops bl2.test still makes the status 1.
        folder = self.folder(b"bl.test\r\nbl2.test # the second\r\n")
        status, lines = harness.run_try(
            ["--zones", harness.winpath(folder.rbl_path)]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(lines[lines.index("zone bl.test: ok") + 1:], [
            "summary: 1 note needs your attention: as it stands, the plug-in would not use the "
            "zone list as you wrote it",
            "summary: 1 zone used: 1 ok",
            "what to do:",
            "  line 2: move the remark to a line of its own that begins with '#', so that "
            "bl2.test is used",
        ])

        # Notes that only inform leave the status 0 and "what to do" out; a zone with a
        # trailing dot works, as its note says.
        folder = self.folder(b"bl.test.\r\nbl2.test\r\nbl2.test\r\n")
        status, lines = harness.run_try(
            ["--zones", harness.winpath(folder.rbl_path)]).status_and_lines()
        self.assertEqual(status, 0)
        self.assertEqual(lines[-4:], ["zone bl.test.: ok", "zone bl2.test: ok", "zone bl2.test: ok",
                                      "summary: 3 zones used: 3 ok"])

        # No zone at all: the note's fix is what to do.
        folder = self.folder(b"#zen.example.org\r\n")
        status, lines = harness.run_try(
            ["--zones", harness.winpath(folder.rbl_path)]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(lines[-3:], [
            "0 zones read: the plug-in would check nothing", "what to do:",
            "  the zone list: remove the '#' before the zones you want to use, and nothing else"])

    def test_a_message_is_no_zone_list(self):
        folder = self.folder(b"bl.test\r\n")
        message = folder.message("test-listed.eml", LISTED)
        status, lines = harness.run_try(["--zones", message], cwd=folder.dir).status_and_lines()
        self.assertEqual(lines, [
            "%s is a saved message, not a zone list: its first lines are header lines such as "
            "\"Received:\"; nothing was looked up" % message,
            "to try the message, give it without --zones: varnok-try %s" % message])
        self.assertEqual(status, 1)


if __name__ == "__main__":
    unittest.main()
