"""End-to-end tests of what a user hands varnok-try, each recognised for what it is, under Wine in
the DNS sandbox: a --dll that finds no plug-in (in the dry run, the doctor and the address
check), an argument that looks like an address and is none, the addresses of a header the
plug-in never asks for, and --zone's notes and the --option=value forms."""
import os
import unittest

import harness
from harness import CLEAN, LISTED, said, verdict_lines

# A header whose addresses the plug-in passes by: two written in 7 characters (one twice),
# an IPv6 one; and one it checks.
SHORT_ADDRESSES = (b"Received: from a (a [1.2.3.4]) by b\r\nX-Originating-IP: [8.8.8.8]\r\n"
                   b"Received: from c ([IPv6:2001:db8::25]) by d\r\n"
                   b"Received: from e (e [1.2.3.4]) by f\r\n"
                   b"Received: from g (g [127.0.0.2]) by h\r\nSubject: short\r\n\r\nbody\r\n")


def no_plug_in_exports(folder):
    """The folder's varnok.dll with every BKC_ name spoilt: a 32-bit DLL that is no plug-in."""
    with open(folder.dll, "rb") as f:
        data = f.read()
    with open(folder.dll, "wb") as f:
        f.write(data.replace(b"BKC_", b"XKC_"))


def empty_dll(folder):
    with open(folder.dll, "wb"):
        pass


class PlugInFileTest(harness.TryTestCase):

    def test_a_dll_that_is_no_plug_in_is_said_first(self):
        # label, what is done to the folder, the line said first ({dll}: the DLL's path)
        spoils = [
            ("a folder without varnok.dll", "folder",
             "cannot find the plug-in: {dll} does not exist."),
            ("an empty DLL", empty_dll,
             "{dll} is empty (0 bytes), not a DLL: a copy or an unpacking that failed leaves "
             "such a file; copy the varnok.dll of the release again"),
            ("a DLL that is not the plug-in", no_plug_in_exports,
             "{dll} is a 32-bit DLL, but not the plug-in: it exports none of the BKC_ functions "
             "the mail client calls; use the varnok.dll of the release"),
        ]
        for label, spoil, first in spoils:
            for job, args in [("dry run", ["m.eml"]), ("doctor", ["--zones"]),
                              ("address check", ["127.0.0.2"])]:
                with self.subTest(label, job=job):
                    folder = self.folder()
                    folder.write("m.eml", LISTED)
                    dll = folder.dll
                    if spoil == "folder":
                        os.remove(folder.dll)
                        given, dll = harness.winpath(folder.dir), folder.dll
                    else:
                        spoil(folder)
                        given = harness.winpath(folder.dll)
                    status, lines = harness.run_try(["--dll", given, *args],
                                                    cwd=folder.dir).status_and_lines()
                    self.assertEqual(status, 1, lines)
                    self.assertEqual(lines[0], first.format(dll=harness.winpath(dll)), lines)
                    self.assertFalse([l for l in lines if l.startswith("X-Varnok-")], lines)
                    if job != "dry run":
                        # The list beside it is there: used all the same, and said so.
                        self.assertIn("The zone list is used all the same:", lines)
                    self.assertNotIn("Write the zones you want into this file, one a line.",
                                     lines)

    def test_no_list_beside_a_file_that_is_no_plug_in(self):
        # A typing error in --dll: the place is wrong, and no list is asked for there.
        folder = self.folder()
        typo = harness.winpath(os.path.join(folder.dir, "varnk.dll"))
        for args in (["--zones"], ["127.0.0.2"]):
            with self.subTest(args=args):
                status, lines = harness.run_try(["--dll", typo, *args]).status_and_lines()
                self.assertEqual((status, lines), (1, [
                    "cannot find the plug-in: %s does not exist." % typo,
                    "Put varnok-try.exe beside varnok.dll, or name the DLL with --dll PATH.",
                    "There is no zone list %s beside it either: nothing was checked."
                    % typo.replace(".dll", ".rbl")]))

    def test_the_double_click_check_without_a_plug_in(self):
        # varnok-try beside a zone list and no varnok.dll: said, the list checked, exit 1.
        folder = self.folder()
        program = self.program_in(folder)
        os.remove(folder.dll)
        run = harness.run_try(["--zones"], cwd=folder.dir, program=program)
        status, lines = run.status_and_lines()
        self.assertEqual(status, 1)
        self.assertEqual(lines[0], "cannot find the plug-in: %s does not exist."
                         % harness.winpath(folder.dll))
        self.assertEqual(verdict_lines(lines), ["zone bl.test: ok"])
        # A list named apart from the plug-in needs none: checked as ever.
        status, lines = harness.run_try(
            ["--zones", harness.winpath(folder.rbl_path)], program=program).status_and_lines()
        self.assertEqual((status, verdict_lines(lines)), (0, ["zone bl.test: ok"]))
        self.assertFalse([l for l in lines if l.startswith("cannot find the plug-in")])


class AddressArgumentTest(harness.TryTestCase):

    def test_arguments_that_look_like_addresses(self):
        folder = self.folder()
        dll = ["--dll", harness.winpath(folder.dll)]
        # argument, the first line said (exit status 2 and the usage hint after it)
        refused = [
            ("999.1.1.1", "varnok-try: no file is named 999.1.1.1, and it is no IPv4 address: "
             "each of an address's four numbers is 0 to 255 (such as 192.0.2.25)"),
            ("256.0.0.1", "varnok-try: no file is named 256.0.0.1, and it is no IPv4 address: "
             "each of an address's four numbers is 0 to 255 (such as 192.0.2.25)"),
            ("1.2.3", "varnok-try: no file is named 1.2.3, and it is no IPv4 address, which is "
             "four numbers from 0 to 255 joined by dots (such as 192.0.2.25)"),
            ("192.0.2.0/24", "varnok-try: 192.0.2.0/24 is a range of addresses, and varnok-try "
             "looks up one address at a time, as the plug-in asks: give an address, such as "
             "192.0.2.0"),
            ("2001:db8::25", "varnok-try: 2001:db8::25 is an IPv6 address: the plug-in checks "
             "IPv4 addresses only, so varnok-try looks up IPv4 addresses (such as 192.0.2.25)"),
            ("mail.example.com", "varnok-try: no file is named mail.example.com, and it is a host "
             "name, not an IPv4 address: varnok-try looks up IPv4 addresses (such as "
             "192.0.2.25), and nslookup mail.example.com shows the host's"),
            ("2.0.0.127.bl.test", "varnok-try: 2.0.0.127.bl.test is a query name, the address "
             "written backwards and then the zone: give the address itself, as in varnok-try "
             "--zone bl.test 127.0.0.2"),
            ("192.0.2.1/33", "varnok-try: 192.0.2.1/33 is no range of addresses either: the "
             "number after the / is 0 to 32 for IPv4, and varnok-try looks up one address at a "
             "time, as the plug-in asks: give an address, such as 192.0.2.1"),
            ("0x7f000001", "varnok-try: 0x7f000001 is an IPv4 address written as one "
             "hexadecimal number, a form no header shows and the plug-in never reads: give it "
             "as four numbers from 0 to 255 joined by dots, 127.0.0.1"),
        ]
        for argument, first in refused:
            with self.subTest(argument):
                run = harness.run_try([*dll, argument], cwd=folder.dir, relay=True)
                status, lines = run.status_and_lines()
                self.assertEqual((status, lines),
                                 (2, [first, "run varnok-try --help to see how it is used"]))
                self.assertNotIn("Call ws2_32.gethostbyname", run.stderr)
        # Full-width digits, as Japanese input types them, on a Japanese Windows (code page 932).
        run = harness.run_try([*dll, "--lang", "en", "１９２.０.２.２５"], cwd=folder.dir,
                              env={"LANG": "ja_JP.UTF-8"})
        self.assertEqual(run.status_and_lines("cp932"), (2, [
            "varnok-try: １９２.０.２.２５ is written in full-width digits, which varnok-try does "
            "not read as an IPv4 address: switch the IME to half-width input and type it again, "
            "as 192.0.2.25", "run varnok-try --help to see how it is used"]))
        # A file of that name is a message, whatever it looks like.
        folder.write("mail.example.com", CLEAN)
        status, lines = harness.run_try([*dll, "mail.example.com"],
                                        cwd=folder.dir).status_and_lines()
        self.assertEqual(status, 0, lines)
        self.assertIn("message: mail.example.com", lines)
        # A misspelt message's name is still one that cannot be read.
        status, lines = harness.run_try([*dll, "gone.eml"], cwd=folder.dir).status_and_lines()
        self.assertTrue(lines[1].startswith("cannot read gone.eml: error 2"), lines)

    def test_an_address_plain_to_see_is_taken(self):
        folder = self.folder()
        # A blank a copy and paste leaves is no part of the address, and is not remarked on.
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "127.0.0.2 "]).status_and_lines()
        self.assertEqual(status, 1, lines)
        self.assertEqual(lines[0], "127.0.0.2 looked up in the 1 zone of %s, as the plug-in asks:"
                         % harness.winpath(folder.rbl_path))
        for argument in ["[127.0.0.2]", "127.0.0.2."]:
            with self.subTest(argument):
                status, lines = harness.run_try(
                    ["--dll", harness.winpath(folder.dll), argument]).status_and_lines()
                self.assertEqual(status, 1, lines)      # listed in bl.test
                self.assertEqual(lines[:2], [
                    "%s is read as the IPv4 address 127.0.0.2" % argument,
                    "127.0.0.2 looked up in the 1 zone of %s, as the plug-in asks:"
                    % harness.winpath(folder.rbl_path)])
                self.assertTrue(lines[2].startswith("  2.0.0.127.bl.test: 127.0.0.2 ("), lines)


class SkippedAddressTest(harness.TryTestCase):

    def test_addresses_the_plug_in_never_asks(self):
        folder = self.folder()
        message = folder.message("short.eml", SHORT_ADDRESSES)
        status, lines = self.dry_run(folder, [message]).status_and_lines()
        self.assertEqual(status, 0, lines)
        start = lines.index("message: %s" % message)
        self.assertEqual(lines[start + 1], "  addresses checked: 127.0.0.2 (loopback)")
        self.assertIn("  not checked: 1.2.3.4 (2 times), 8.8.8.8: written in fewer than 8 "
                      "characters, which the plug-in's scan of the header never examines", lines)
        self.assertIn("  not checked: 2001:db8::25: IPv6, and the plug-in checks IPv4 addresses "
                      "only", lines)
        # The plug-in made one lookup, for the one address it checks.
        self.assertIn("X-Varnok-HitCount: 1", lines)
        # The address check says it of the address on its own.
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "1.2.3.4"]).status_and_lines()
        self.assertEqual(status, 0, lines)
        self.assertEqual(lines[1], "  (the plug-in never asks for 1.2.3.4 from a message: "
                         "written in 7 characters, it is shorter than the 8 its scan of the "
                         "header examines)")
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "127.0.0.2"]).status_and_lines()
        self.assertFalse([l for l in lines if "never asks" in l], lines)


class ZoneOptionTest(harness.TryTestCase):

    def test_zone_notes_and_equals_forms(self):
        folder = self.folder()
        status, lines = harness.run_try(
            ["--dll", harness.winpath(folder.dll), "--zones", "--offline", "--zone=bl.test",
             "--zone", "a.test,b.test"]).status_and_lines()
        self.assertEqual(status, 1)
        self.assertIn("--zone 2: a comma parts no zones: the plug-in reads a.test,b.test as the "
                      "one zone a.testb.test", lines)
        self.assertEqual(lines[-1], "  --zone 2: give --zone once for each zone: --zone a.test "
                         "--zone b.test")
        self.assertEqual(verdict_lines(lines), ["zone bl.test: unchecked",
                                                "zone a.testb.test: unchecked"])
        self.assertFalse([l for l in lines if l.startswith("line ")], lines)
        # --zones=FILE and --dll=PATH, as many tools take them.
        status, lines = harness.run_try(
            ["--zones=" + harness.winpath(folder.rbl_path),
             "--dll=" + harness.winpath(folder.dll)]).status_and_lines()
        self.assertEqual((status, verdict_lines(lines)), (0, ["zone bl.test: ok"]))

    def test_zones_file_with_a_message_says_what_to_do(self):
        folder = self.folder()
        status, lines = harness.run_try(["--zones", "a.rbl", "m.eml"]).status_and_lines()
        self.assertEqual((status, lines), (2, [
            "varnok-try: --zones checks one zone list and tries no message, so m.eml was not "
            "used.",
            "To check the list, run varnok-try --zones a.rbl; to try the message, run varnok-try "
            "m.eml (add --zone NAME to try it with zones other than those of varnok.rbl).",
            "run varnok-try --help to see how it is used"]))


class BothLanguagesTest(harness.TryTestCase):

    def test_new_texts_in_both_languages(self):
        folder = self.folder()
        folder.write("short.eml", b"Received: from a (a [1.2.3.4]) by b\r\n\r\n")
        dll = harness.winpath(folder.dll)
        other = harness.PluginFolder(rbl="bl.test\r\n")
        self.addCleanup(other.remove)
        no_plug_in_exports(other)
        other_dll = harness.winpath(other.dll)
        # label, arguments, exit status, the texts said in a row (name and arguments)
        cases = [
            ("--zones FILE and a message", ["--zones", "a.rbl", "m.eml"], 2,
             [("kUsageZonesFileWithMessages", "a.rbl", "m.eml"), ("kUsageHint",)]),
            ("a range", ["192.0.2.0/24"], 2, [("kArgumentRange", "192.0.2.0/24", "192.0.2.0")]),
            ("a host name", ["mail.example.com"], 2,
             [("kArgumentHostName", "mail.example.com")]),
            # bl.test lists 127.0.0.2: the address check's status for a listing is 1
            ("an address in brackets", ["--dll", dll, "[127.0.0.2]"], 1,
             [("kArgumentTaken", "[127.0.0.2]", "127.0.0.2")]),
            ("a DLL that is no plug-in", ["--dll", other_dll, "--zones", "--offline"], 1,
             [("kDllNotPlugIn", other_dll), ("kZoneListUsedAllTheSame",)]),
            ("short addresses", ["--dll", dll, "short.eml"], 0,
             [("kAddressesNotCheckedShort", "1.2.3.4")]),
            ("an address too short for the scan", ["--dll", dll, "1.2.3.4"], 0,
             [("kAddressNeverFromHeader", "1.2.3.4", "7")]),
        ]
        for label, args, want_status, texts in cases:
            for language, env in [("en", {"LANG": "C.UTF-8"}), ("ja", {"LANG": "ja_JP.UTF-8"})]:
                with self.subTest(label, language=language):
                    run = harness.run_try(args, cwd=folder.dir, env=env)
                    status, lines = run.status_and_lines("cp932" if language == "ja"
                                                         else "cp437")
                    self.assertEqual(status, want_status, lines)
                    want = [l for name, *arguments in texts
                            for l in said(name, language, *arguments)]
                    starts = [i for i in range(len(lines)) if lines[i:i + len(want)] == want]
                    self.assertTrue(starts, "\n".join(want + ["----"] + lines))


if __name__ == "__main__":
    unittest.main()
