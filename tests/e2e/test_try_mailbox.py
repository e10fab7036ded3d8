"""End-to-end tests of what varnok-try takes as messages: files that are no message (nothing,
a program, binary data, UTF-16 text, a zone list), a zone list given alone, which the doctor
checks, a mailbox whose messages are tried one by one, and the dry run said in one line a
message (--summary) and written as a table (--csv FILE), and a mailbox's messages named by
their Subject as the reader sees it, encoded words decoded."""
import base64
import os
import unittest

import harness
from harness import CLEAN, LISTED, said

BOM = b"\xef\xbb\xbf"
TABLE_HEADER = b"file,message,zone,names asked,hits,listings,error answers,no answer,wait ms\r\n"

# A mailbox of three messages: the first one's "From " line names 127.0.0.2, which the plug-in
# must never see; the second is listed, its body quoted as a mailbox quotes it; the third has
# no subject and no line end.
MAILBOX = (b"From someone@127.0.0.2 Thu Dec 24 10:00:00 2026\n"
           + CLEAN.replace(b"\r\n\r\n", b"\r\nSubject: one\r\n\r\n")
           + b"\nFrom b@example Thu Dec 24 11:00:00 2026\n" + LISTED + b">From here\n"
           b"\nFrom c@example Thu Dec 24 12:00:00 2026\nReceived: from c [192.0.2.10]\n"
           b"To: d\n\nno line end")


class NotMessagesTest(harness.TryTestCase):

    def test_each_kind_said_and_left_out(self):
        folder = self.folder()
        files = [
            ("empty.eml", b"", "empty.eml is empty: there is no message in it to try"),
            ("prog.exe", b"MZ\x90\x00" + b"\x00" * 60 + b"\n" * 1407,
             "prog.exe is a program or a DLL, not a message: it is not tried"),
            ("pic.png", b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR" + bytes(range(256)),
             "pic.png is not text, so it is no saved message: it is not tried"),
            ("utf16.eml", "Received: from a [127.0.0.2]\r\n\r\n".encode("utf-16"),
             "utf16.eml is UTF-16 text, and a mail client never hands a message over so: it "
             "is not tried; give a message as the mail client saves it"),
            ("lists.rbl", b"# mine\r\nbl.test\r\n",
             "lists.rbl is a zone list, not a message: it is not tried (varnok-try --zones "
             "lists.rbl checks it)"),
        ]
        for name, content, _ in files:
            folder.write(name, content)
        folder.write("note.eml", b"From the desk of A.\r\nhello\r\n")
        folder.write("m.eml", LISTED)
        status, lines = self.dry_run(
            folder, [n for n, _, _ in files] + ["note.eml", "m.eml"]).status_and_lines()
        self.assertEqual(lines[1:1 + len(files)], [said for _, _, said in files])
        self.assertIn("note.eml begins with a \"From \" line, as a mailbox does, but no header "
                      "follows it: it is tried as one message", lines)
        self.assertEqual([l for l in lines if l.startswith("message: ")],
                         ["message: note.eml", "message: m.eml"])
        self.assertFalse([l for l in lines if "LF alone" in l and "1407" in l])
        self.assertIn("totals: 2 messages", " ".join(lines))
        self.assertEqual(status, 0, "files that are no message change no status")

        # Nothing left to try: said, and the run ends with 1.
        status, lines = self.dry_run(folder, ["empty.eml", "prog.exe"]).status_and_lines()
        self.assertEqual(lines[1:], [files[0][2], files[1][2]])
        self.assertEqual(status, 1)

    def test_a_zone_list_alone_is_checked(self):
        folder = self.folder()
        listed = folder.write("varnok.rbl.txt", b"# mine\r\nbl.test\r\n")
        for language, said in [
                ("en", "varnok.rbl.txt is a zone list, not a message: it is checked as one, "
                       "as varnok-try --zones varnok.rbl.txt does"),
                ("ja", "varnok.rbl.txt はメールではなく、ゾーンリストです。varnok-try --zones "
                       "varnok.rbl.txt と同じく、ゾーンリストとして点検します。")]:
            with self.subTest(language):
                run = harness.run_try(["--dll", harness.winpath(folder.dll),
                                       os.path.basename(listed)], cwd=folder.dir,
                                      env={"LANG": "ja_JP.UTF-8" if language == "ja"
                                           else "C.UTF-8"})
                status, lines = run.status_and_lines("cp932" if language == "ja" else "cp437")
                self.assertEqual(lines[0], said)
                self.assertEqual(harness.verdict_lines(lines), ["zone bl.test: ok"])
                self.assertFalse([l for l in lines if l.startswith("X-Varnok-")])
                self.assertEqual(status, 0)


class MailboxTest(harness.TryTestCase):

    def test_each_message_tried_as_the_mail_client_hands_it_over(self):
        folder = self.folder()
        folder.write("box.mbox", MAILBOX)
        folder.write("crlf.mbox", MAILBOX.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n"))
        for name in ("box.mbox", "crlf.mbox"):
            with self.subTest(name):
                status, lines = self.dry_run(folder, [name], ["--log"]).status_and_lines()
                self.assertEqual([l for l in lines if l.startswith("message: ")],
                                 ["message: %s, message 1 (Subject: one)" % name,
                                  "message: %s, message 2 (Subject: listed)" % name,
                                  "message: %s, message 3" % name])
                self.assertEqual(lines.count("X-Varnok-Hit: 2.0.0.127.bl.test"), 1)
                self.assertEqual(lines.count("X-Varnok-HitFlag: 0"), 2)
                # The "From " lines are the mailbox's: the plug-in never checks 127.0.0.2
                # in the first one.
                log = [l.strip() for l in lines if " check: " in l]
                self.assertEqual([l.split(" check: ")[1] for l in log],
                                 ["192.0.2.9", "127.0.0.2", "192.0.2.10"])
                self.assertIn("totals: 3 messages", " ".join(lines))
                self.assertEqual(status, 0)

    def test_summary(self):
        folder = self.folder()
        folder.write("box.mbox", MAILBOX)
        folder.write("m.eml", LISTED)
        status, lines = self.dry_run(folder, ["--summary", "box.mbox", "m.eml"]).status_and_lines()
        # each line ends in what the mail client would wait, a time that differs run to run
        wait = harness.said("kSummaryWait", "en", "{1}")[0].split("{1}")[0]
        self.assertEqual([l[:l.index(wait)] for l in lines[2:6]], [
            harness.said(name, "en", message, hits, "")[0] for name, message, hits in [
                ("kSummaryNoHit", "box.mbox, message 1 (Subject: one)", 0),
                ("kSummaryFlagged", "box.mbox, message 2 (Subject: listed)", 1),
                ("kSummaryNoHit", "box.mbox, message 3", 0),
                ("kSummaryFlagged", "m.eml", 1)]])
        self.assertTrue(lines[6].startswith(
            harness.said("kTotals", "en", 4, "{2}", "{3}", 2)[0].split("{3}")[0]), lines[6])
        self.assertEqual(len(lines), 8, lines)
        self.assertTrue(lines[7].startswith(
            harness.said("kZoneTotals", "en", "bl.test", 2, 4, 2, 0, "{6}")[0].split("{6}")[0]),
            lines[7])
        self.assertEqual(status, 0)


class TableTest(harness.TryTestCase):

    def test_a_table_a_spreadsheet_opens(self):
        folder = self.folder(rbl="bl.test\r\nbl2.test\r\n")
        folder.write("box.mbox", MAILBOX)
        folder.write("受信,メール.eml", LISTED)
        table = os.path.join(folder.dir, "what-if.csv")
        for run in ("new", "ours again"):
            with self.subTest(run):
                status, lines = self.dry_run(folder, ["--summary", "--csv", "what-if.csv",
                                                      "box.mbox", "受信,メール.eml"]
                                             ).status_and_lines()
                self.assertEqual(status, 0, lines)
                self.assertEqual(lines[-1], "table: %s, 8 rows, one a message and zone"
                                 % harness.winpath(table))
                with open(table, "rb") as f:
                    data = f.read()
                rows = [
                    b"box.mbox,1,bl.test,1,0,0,0,0,0", b"box.mbox,1,bl2.test,1,0,0,0,0,0",
                    b"box.mbox,2,bl.test,1,1,1,0,0,0", b"box.mbox,2,bl2.test,1,1,1,0,0,0",
                    b"box.mbox,3,bl.test,1,0,0,0,0,0", b"box.mbox,3,bl2.test,1,0,0,0,0,0",
                    "\"受信,メール.eml\",1,bl.test,1,1,1,0,0,0".encode(),
                    "\"受信,メール.eml\",1,bl2.test,1,1,1,0,0,0".encode(),
                ]
                # The last column is the wait in ms, a time that differs from run to run.
                self.assertTrue(data.startswith(BOM + TABLE_HEADER), data[:80])
                got = data[len(BOM + TABLE_HEADER):].split(b"\r\n")
                self.assertEqual(got[-1], b"")
                self.assertEqual([r.rsplit(b",", 1)[0] for r in got[:-1]],
                                 [r.rsplit(b",", 1)[0] for r in rows])
                for row in got[:-1]:
                    self.assertTrue(row.rsplit(b",", 1)[1].isdigit(), row)
        self.assertEqual(sorted(os.listdir(folder.dir)).count("what-if.csv.partial"), 0)

    def test_another_file_is_never_replaced(self):
        folder = self.folder()
        folder.write("m.eml", LISTED)
        theirs = folder.write("budget.csv", b"\xef\xbb\xbfmonth,amount\r\nJan,10\r\n")
        os.makedirs(os.path.join(folder.dir, "tables"))
        cases = [
            ("budget.csv", "budget.csv is there already and is not a table varnok-try wrote "
             "(its first line is not the table's header): it is left as it is, and no table "
             "is written. Name a new file, or delete this one first."),
            ("tables", "tables is a folder: --csv wants the name of a file to write the table "
             "into"),
        ]
        for target, said in cases:
            with self.subTest(target):
                status, lines = self.dry_run(folder, ["--csv", target, "m.eml"]).status_and_lines()
                self.assertEqual(lines, [said])
                self.assertEqual(status, 1)
        with open(theirs, "rb") as f:
            self.assertEqual(f.read(), b"\xef\xbb\xbfmonth,amount\r\nJan,10\r\n")


def encoded(charset, text, encoding):
    """text as one encoded word in charset, B or Q."""
    data = text.encode(charset)
    if encoding == "B":
        written = base64.b64encode(data).decode()
    else:
        written = "".join(chr(b) if 0x21 <= b < 0x7F and chr(b) not in "=?_" else
                          "_" if b == 0x20 else "=%02X" % b for b in data)
    return "=?%s?%s?%s?=" % (charset.upper(), encoding, written)


class SubjectTest(harness.TryTestCase):

    # Each message's Subject as written, and as the reader sees it; a message of each charset,
    # in Japanese and in English, the UTF-8 one in two words on two lines, and a broken word.
    BROKEN = "=?UTF-8?B?5pel5p*ys?="
    SUBJECTS = [
        ("ISO-2022-JP, B", encoded("iso-2022-jp", "会議の予定", "B"), "会議の予定"),
        ("UTF-8, B, folded", encoded("utf-8", "日本語の", "B") + "\r\n "
         + encoded("utf-8", "お知らせ", "B"), "日本語のお知らせ"),
        ("Shift_JIS, Q", "Re: " + encoded("shift_jis", "請求書", "Q"), "Re: 請求書"),
        ("EUC-JP, B", encoded("euc-jp", "東京", "B"), "東京"),
        ("ISO-8859-1, Q", encoded("iso-8859-1", "Grüße aus Köln", "Q"), "Grüße aus Köln"),
        ("a broken word", BROKEN, BROKEN),
    ]

    def test_encoded_words_decoded_in_both_languages(self):
        folder = self.folder()
        folder.write("box.mbox", b"".join(
            b"From a@example Thu Dec 24 10:00:00 2026\n"
            + CLEAN.replace(b"\r\n\r\n", ("\r\nSubject: %s\r\n\r\n" % written).encode())
            + b"\n" for _, written, _ in self.SUBJECTS))
        dll = harness.winpath(folder.dll)
        # label, locale, language, the code page its output is in, the subjects it can hold
        japanese = [s for s in self.SUBJECTS if s[0] != "ISO-8859-1, Q"]
        english = [s for s in self.SUBJECTS if s[0] in ("ISO-8859-1, Q", "a broken word")]
        runs = [("Japanese", "ja_JP.UTF-8", "ja", "cp932", japanese),
                ("English on a Japanese Windows", "ja_JP.UTF-8", "en", "cp932", japanese),
                ("English", "C.UTF-8", "en", "cp437", english)]
        for label, locale, language, code_page, subjects in runs:
            run = harness.run_try(["--dll", dll, "--lang", language, "--summary", "box.mbox"],
                                  cwd=folder.dir, env={"LANG": locale})
            status, lines = run.status_and_lines(code_page)
            self.assertEqual(status, 0, lines)
            for what, _, shown in subjects:
                with self.subTest(label, subject=what):
                    number = [s[0] for s in self.SUBJECTS].index(what) + 1
                    name = said("kMailboxMessage", language, "box.mbox", number, shown)[0]
                    self.assertTrue([l for l in lines if l.startswith(name)], (name, lines))


if __name__ == "__main__":
    unittest.main()
