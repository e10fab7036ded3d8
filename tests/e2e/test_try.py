"""End-to-end tests of varnok-try, the user's tool, with the real varnok.dll under Wine in the
DNS sandbox: the zone list doctor's verdicts on zones made for each (tests/data), its zones
against the DLL's own "RBL:" log lines over awkward files, the dry run's lines, its message
arguments, and what it says of each mistake a user makes."""
import os
import shutil
import struct
import tempfile
import unittest

import harness
from harness import (CLEAN, LISTED_BODY_ADDRESS, verdict_lines, without_check_times,
                     zone_list)

# One zone of each verdict; nosuch.test is served by nobody, and the test's resolver refuses
# it (REFUSED), as a resolver that cannot reach a zone's servers does: no answer.
VERDICTS = [("bl.test", "ok"), ("notest.test", "no-test-entry"), ("nosuch.test", "no-answer"),
            ("refuses.test", "refuses-resolver"), ("rewrites.test", "lists-everything"),
            ("every.test", "lists-everything")]

MARKED = ["  (marked: no public list lists such an address, a list's test entry 127.0.0.2 aside; "
          "the plug-in asks for it all the same)"]


def shown_log(lines):
    """The texts of the log that --log showed: the lines after its heading, each an entry
    behind two spaces."""
    start = next(i for i, l in enumerate(lines) if l.startswith("log: what the plug-in wrote"))
    return harness.shown_log_texts(l[len("  "):] for l in lines[start + 1:])


class DoctorTest(harness.TryTestCase):

    def test_each_verdict(self):
        folder = self.folder(rbl=zone_list([z for z, _ in VERDICTS]))
        with harness.resolver({"nosuch.test": harness.REFUSED}):
            status, lines = self.doctor(folder).status_and_lines()
        self.assertEqual(verdict_lines(lines), ["zone %s: %s" % v for v in VERDICTS])
        self.assertEqual(status, 1)
        self.assertIn("  2.0.0.127.refuses.test: 127.255.255.254", "\n".join(lines))
        self.assertIn("summary: 6 zones used: 1 ok, 1 no-test-entry, 1 no-answer, "
                      "1 refuses-resolver, 2 lists-everything", lines)
        advice = [l.split(":")[0] for l in lines[lines.index("what to do:") + 1:]]
        self.assertEqual(advice, ["  no-test-entry (notest.test)", "  no-answer (nosuch.test)",
                                  "  refuses-resolver (refuses.test)",
                                  "  lists-everything (rewrites.test, every.test)"])

        # A zone listed twice has two lines, the plug-in asks it twice; all ok is status 0.
        folder = self.folder(rbl="bl.test\nbl2.test\nbl.test\n")
        status, lines = harness.run_try(
            ["--zones", harness.winpath(folder.rbl_path)]).status_and_lines()
        self.assertEqual(verdict_lines(lines), ["zone bl.test: ok", "zone bl2.test: ok",
                                                "zone bl.test: ok"])
        self.assertEqual(status, 0)

        # An option between --zones and its list is an option, as after the list.
        for args in (["--zones", harness.winpath(folder.rbl_path), "--offline"],
                     ["--zones", "--offline", harness.winpath(folder.rbl_path)]):
            with self.subTest(args=args):
                status, lines = harness.run_try(args).status_and_lines()
                self.assertEqual(verdict_lines(lines), ["zone bl.test: unchecked",
                                                        "zone bl2.test: unchecked",
                                                        "zone bl.test: unchecked"])
                self.assertFalse([l for l in lines if "127." in l])
                self.assertEqual(status, 0)

    def test_zones_are_the_dll_zones(self):
        # label, the file's bytes, the lines with notes
        sjis = ("# ブラックリスト\r\nzen.test  # スパム対策\r\nbl.test　リスト\r\n"
                "bl2.test\r\n")
        cases = [
            ("a remark after a name", b"bl.test # the first\nbl2.test\n", [1]),
            ("an unterminated last line", b"bl.test\nbl2.test", [2]),
            ("Shift-JIS with Japanese remarks", sjis.encode("cp932"), [2, 3]),
            ("UTF-8 with a BOM", b"\xef\xbb\xbfbl.test\r\nbl2.test\r\n", [1]),
            ("CR-only line ends", b"bl.test\rbl2.test\r", [1]),
            ("a full-width number sign, Shift-JIS", "bl.test ＃ x\r\n".encode("cp932"), [1]),
            ("a full-width number sign, UTF-8", "＃bl.test\r\nbl2.test\r\n".encode("utf-8"),
             [1]),
            ("a duplicate", b"bl.test\nbl2.test\nbl.test\n", [3]),
            ("no DNS name", b"bl..test\n.bl.test\n", [1, 2]),
            ("0x1A ends the list", b"bl.test\r\nbl2.test\x1a\r\nbl.test\r\n", [2]),
            ("bytes past 65,535", b"bl.test\r\n" + b"#" * 65520 + b"\r\nbl2.test\r\nbl.test\r\n",
             [3]),
        ]
        for label, data, note_lines in cases:
            with self.subTest(label):
                folder = self.folder(rbl=data)
                status, lines = self.doctor(folder, "--offline").status_and_lines()
                doctor = [l[len("zone "):-len(": unchecked")] for l in verdict_lines(lines)]
                load = harness.run_wine([harness.program_path(), harness.winpath(folder.dll)],
                                        cwd=folder.dir)
                self.assertEqual(load.returncode, 0)
                logged = [t[len(b"RBL: "):].decode("latin-1") for t in folder.log_texts()]
                self.assertEqual(doctor, logged)
                noted = [int(l.split(":")[0][len("line "):]) for l in lines
                         if l.startswith("line ")]
                self.assertEqual(noted, note_lines, "\n".join(lines))


class DryRunTest(harness.TryTestCase):

    def test_answers(self):
        folder = self.folder(rbl=zone_list(["bl.test", "notest.test", "refuses.test",
                                            "rewrites.test", "every.test"]))
        message = folder.message("listed.eml", LISTED_BODY_ADDRESS)
        status, lines = self.dry_run(folder, [message]).status_and_lines()
        self.assertEqual(status, 1)
        start = lines.index("X-Varnok-Hit: 2.0.0.127.bl.test")
        self.assertEqual(lines[start:], [
            "X-Varnok-Hit: 2.0.0.127.bl.test",
            "  answer 127.0.0.2: listed",
            "  reason: Listed in bl.test",
            "X-Varnok-Hit: 2.0.0.127.refuses.test",
            "  answer 127.255.255.254: the list refuses queries through a public or open DNS "
            "server; not a listing",
            "X-Varnok-Hit: 2.0.0.127.rewrites.test",
            "  answer 198.51.100.99: the zone answers every address, as a list that has shut "
            "down or a parked domain does; not a listing",
            "X-Varnok-Hit: 2.0.0.127.every.test",
            "  answer 127.0.0.2: the zone answers every address, as a list that has shut down "
            "or a parked domain does; not a listing",
            "X-Varnok-HitCount: 4",
            "X-Varnok-HitFlag: 1",
        ])
        self.assertEqual(without_check_times(lines[:start]), [
            "plug-in: %s, zone list %s (run from a copy)"
            % (harness.winpath(folder.dll), harness.winpath(folder.rbl_path)),
            "zones read: 5 (varnok-try --zones says which, and whether each answers honestly)",
            "message: " + message,
            "  addresses checked: 127.0.0.2 (loopback)", *MARKED,
            "  header: 2 lines, ended by the empty line after it; the body is not read",
        ])

        # Only real listings, and a message without hits: status 0.
        folder = self.folder(rbl="bl.test\n")
        clean = folder.message("clean.eml", CLEAN)
        status, lines = self.dry_run(
            folder, [folder.message("listed.eml", LISTED_BODY_ADDRESS), clean]).status_and_lines()
        self.assertEqual(status, 0)
        lines = without_check_times(lines)
        self.assertEqual(lines[lines.index("message: " + clean) + 1:],
                         ["  addresses checked: 192.0.2.9",
                          "  header: 1 line, ended by the empty line after it; the body is "
                          "not read",
                          "X-Varnok-HitCount: 0", "X-Varnok-HitFlag: 0"])

    def test_lf_message_as_its_crlf_copy(self):
        folder = self.folder(rbl="bl.test\nbl2.test\n")
        text = (b"Received: from a [10.20.30.40]\r\nReceived: from b [10.20.30.40] 203.0.113.7\r\n"
                b"Subject: twice\r\n\r\nbody 192.0.2.1\r\n")
        crlf = folder.message("crlf.eml", text)
        lf = folder.message("lf.eml", text.replace(b"\r\n", b"\n"))
        status, lines = self.dry_run(folder, [crlf, lf]).status_and_lines()
        self.assertEqual(status, 0)
        lines = [l for l in without_check_times(lines) if l not in MARKED]
        second = lines.index("message: " + lf)
        self.assertEqual(lines[second + 1], "  passed with CR LF: 5 lines end in LF "
                         "alone, as a saved file may have them; the mail client hands the "
                         "plug-in CR LF (--raw passes the file as it is)")
        first = lines[lines.index("message: " + crlf) + 1:second]
        self.assertEqual(lines[second + 2:], first)
        self.assertEqual(first[0], "  addresses checked: 10.20.30.40 (private network, 2 times), "
                         "203.0.113.7")

        # As it is, the LF file has no header end: its body is scanned, and the body's
        # address is checked too.
        status, lines = self.dry_run(folder, [lf], ["--raw", "--log"]).status_and_lines()
        self.assertIn("  header: no empty line found: the whole file was read as header", lines)
        self.assertIn("  addresses checked: 10.20.30.40 (private network, 2 times), 203.0.113.7, "
                      "192.0.2.1", lines)
        self.assertEqual(shown_log(lines),
                         ["RBL: bl.test", "RBL: bl2.test", "check: 10.20.30.40",
                          "check: 10.20.30.40", "check: 203.0.113.7", "check: 192.0.2.1"])

    def test_wildcards_and_folders(self):
        folder = self.folder(rbl="bl.test\n")
        mail = os.path.join(folder.dir, "mail")
        os.makedirs(os.path.join(mail, "sub.eml"))      # a folder is no message
        for name in ["b.eml", "C.eml", "a.eml", "notes.txt"]:
            with open(os.path.join(mail, name), "wb") as f:
                f.write(LISTED_BODY_ADDRESS)
        cases = [
            ("a wildcard", [harness.winpath(mail) + "\\*.eml"], ["a.eml", "b.eml", "C.eml"]),
            ("a folder", [harness.winpath(mail)], ["a.eml", "b.eml", "C.eml", "notes.txt"]),
            ("relative, with ?", ["mail\\?.eml"], ["a.eml", "b.eml", "C.eml"]),
        ]
        for label, args, names in cases:
            with self.subTest(label):
                status, lines = self.dry_run(folder, args).status_and_lines()
                self.assertEqual(status, 0)
                tried = [l.rsplit("\\", 1)[-1] for l in lines if l.startswith("message: ")]
                self.assertEqual(tried, names)

    def test_wildcard_that_matches_nothing(self):
        # Said, and the other arguments still tried.
        folder = self.folder(rbl="bl.test\n")
        os.makedirs(os.path.join(folder.dir, "mail"))
        folder.write(os.path.join("mail", "a.eml"), LISTED_BODY_ADDRESS)
        status, lines = self.dry_run(folder, ["mail\\*.msg", "mail\\a.eml"]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertIn("no file matches mail\\*.msg", lines)
        self.assertIn("message: mail\\a.eml", lines)

    def test_plugin_folder_left_alone(self):
        folder = self.folder(rbl="bl.test\n")
        folder.write("varnok.log", b"2026/12/22 09:14:05 RBL: the client's own\r\n")
        message = folder.message("m.eml", LISTED_BODY_ADDRESS)
        before = sorted(os.listdir(folder.dir))
        # A temporary folder of this test's own (through cmd, since Wine takes TMP from its
        # registry): the users' one is shared with the dry runs of tests run beside it.
        temp = tempfile.mkdtemp(prefix="varnok-temp-")
        self.addCleanup(shutil.rmtree, temp, True)
        out = os.path.join(temp, "..", os.path.basename(temp) + ".out")
        self.addCleanup(lambda: os.path.exists(out) and os.remove(out))
        line = "set TMP=%s& set TEMP=%s& %s --dll %s --log %s > %s" % (
            harness.winpath(temp), harness.winpath(temp),
            harness.winpath(harness.program_path("varnok-try")), harness.winpath(folder.dll),
            message, harness.winpath(out))
        run = harness.run_wine(["cmd", "/c", line], cwd=folder.dir)
        with open(out, "rb") as f:
            lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
        self.assertEqual(run.returncode, 0, lines)
        self.assertIn("log: what the plug-in wrote to varnok.log:", lines)
        self.assertEqual(folder.log(), b"2026/12/22 09:14:05 RBL: the client's own\r\n")
        self.assertEqual(sorted(os.listdir(folder.dir)), before)
        self.assertEqual(os.listdir(temp), [])


def patched_dll(folder, old, new, offset=None):
    """Rewrites the folder's DLL: old bytes made new (once), or new written at offset."""
    with open(folder.dll, "rb") as f:
        data = bytearray(f.read())
    if offset is None:
        assert data.count(old) == 1
        data = data.replace(old, new)
    else:
        data[offset:offset + len(new)] = new
    with open(folder.dll, "wb") as f:
        f.write(data)
    return data


class ErrorTest(harness.TryTestCase):

    def test_mistakes(self):
        def missing_dll(folder):
            os.remove(folder.dll)

        def win64(folder):
            with open(folder.dll, "rb") as f:
                pe = struct.unpack_from("<I", f.read(64), 0x3C)[0]
            patched_dll(folder, None, struct.pack("<H", 0x8664), pe + 4)

        def message_as_dll(folder):
            os.remove(folder.dll)
            folder.write("varnok.dll", LISTED_BODY_ADDRESS)

        def no_filter(folder):
            patched_dll(folder, b"BKC_OnBeforeFilter\0", b"BKC_OnBeforeFiltex\0")

        def no_rbl(folder):
            os.remove(folder.rbl_path)

        # label, what is done to the folder, program, what is said
        cases = [
            ("no DLL", missing_dll, "varnok-try",
             "cannot find the plug-in: %(dll)s does not exist."),
            ("a 64-bit DLL", win64, "varnok-try",
             "%(dll)s is a 64-bit file: the mail client is a 32-bit program and loads only "
             "32-bit plug-ins; use the varnok.dll of the release, which is 32-bit"),
            ("a message given as the DLL", message_as_dll, "varnok-try",
             "%(dll)s is a text file, not a DLL: was a message or a zone list given as the DLL?"),
            ("a missing export", no_filter, "varnok-try",
             "varnok.dll does not export BKC_OnBeforeFilter: it is no varnok plug-in, or a "
             "damaged one"),
            ("refused by its host check", None, "varnok-try-required",
             "varnok.dll refused to load (error 1114"),
            ("no zone list", no_rbl, "varnok-try", "no zone list: %(rbl)s does not exist."),
        ]
        for label, spoil, program, said in cases:
            with self.subTest(label):
                folder = self.folder(rbl="bl.test\n")
                if spoil:
                    spoil(folder)
                status, lines = self.dry_run(folder, [folder.message("m.eml", LISTED_BODY_ADDRESS)],
                                             program=program).status_and_lines()
                said = said % {"dll": harness.winpath(folder.dll),
                               "rbl": harness.winpath(folder.rbl_path)}
                self.assertEqual(len([l for l in lines if l.startswith(said)]), 1,
                                 "\n".join(lines))
                self.assertEqual(status, 1)
                self.assertFalse([l for l in lines if l.startswith("X-Varnok-")])

    def test_zone_list_errors(self):
        # The zone list's own errors, in the dry run and the doctor.
        folder = self.folder(rbl="# nothing yet\n\n")
        for args in (["--zones"], [folder.message("m.eml", LISTED_BODY_ADDRESS)]):
            with self.subTest(args=args):
                status, lines = harness.run_try(
                    ["--dll", harness.winpath(folder.dll), *args]).status_and_lines()
                self.assertIn("0 zones read: the plug-in would check nothing", lines)
                self.assertEqual(status, 1)
        os.remove(folder.rbl_path)
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "--zones"]).status_and_lines()
        self.assertEqual(lines[0],
                         "no zone list: %s does not exist." % harness.winpath(folder.rbl_path))
        # The message box's text stands in a whole sentence, on one line with it.
        self.assertTrue(lines[1].endswith(" it shows the message box \"Can't open RBL List "
                                          "File.\""), lines)
        self.assertEqual(status, 1)
        # A zone list the user names that is not there: the name is what to check.
        named = harness.winpath(os.path.join(folder.dir, "nosuch.rbl"))
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "--zones", named]).status_and_lines()
        self.assertEqual(lines, ["no zone list: %s does not exist." % named,
                                 "Check the name, or give --zones alone for the varnok.rbl "
                                 "beside varnok.dll."])
        self.assertEqual(status, 1)

    def test_unreadable_message(self):
        # A message that cannot be read: said, and the others still tried.
        folder = self.folder(rbl="bl.test\n")
        folder.write("m.eml", LISTED_BODY_ADDRESS)
        status, lines = self.dry_run(folder, ["gone.eml", "m.eml"]).status_and_lines()
        self.assertTrue(lines[1].startswith("cannot read gone.eml: error 2"), lines[1])
        self.assertIn("message: m.eml", lines)
        self.assertEqual(status, 1)

    def test_command_line(self):
        status, lines = harness.run_try(["--help"]).status_and_lines()
        self.assertEqual(status, 0)
        self.assertLessEqual(len(lines), 24, "the help fits on one screen")
        self.assertLessEqual(max(map(len, lines)), 79)
        for args in ([], ["--frobnicate", "m.eml"], ["--offline", "m.eml"],
                     ["--zones", "a.rbl", "m.eml"], ["--dll"]):
            with self.subTest(args=args):
                status, lines = harness.run_try(args).status_and_lines()
                self.assertEqual(status, 2)
                self.assertEqual(lines[-1], "run varnok-try --help to see how it is used")

    def test_dll_beside_the_program(self):
        folder = self.folder(rbl="bl.test\n")
        run = harness.run_try(["--zones"], cwd=folder.dir, program=self.program_in(folder))
        self.assertIn("zone bl.test: ok", run.output_lines())
        self.assertEqual(run.returncode, 0)


if __name__ == "__main__":
    unittest.main()
