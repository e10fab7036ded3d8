"""The texts of the release, as a user gets them: the English and the Japanese readme name the
same files, commands, options, verdicts, header names and sample lines; the starter zone list
names each of its lists, switched off, below its remarks; and each text reaches the zip as its
tree file with CR LF line ends, the Japanese readme with its UTF-8 BOM, since Notepad on older
Windows reads a file without one in the ANSI code page. What the real DLL makes of the zone
list and the test message is tested end to end (tests/e2e/test_release_texts.py)."""
import os
import pathlib
import re
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]
PACKAGING = TOP / "packaging"
BOM = b"\xef\xbb\xbf"

RELEASE_FILES = {"varnok.dll", "varnok.rbl", "varnok-try.exe", "test-listed.eml", "README.txt",
                 "README-ja.txt", "LICENSE.txt", "SHA256SUMS.txt"}
OPTIONS = {"--zones", "--offline", "--log", "--raw", "--dll", "--help"}
VERDICTS = ["ok", "no-test-entry", "refuses-resolver", "resolver-rewrites", "lists-everything",
            "unchecked", "slow"]
HEADER_NAMES = {"X-Varnok-Hit", "X-Varnok-HitCount", "X-Varnok-HitFlag"}
STARTER_ZONES = ["zen.spamhaus.org", "bl.spamcop.net", "psbl.surriel.com",
                 "b.barracudacentral.org"]
# The texts that go into the zip, each given CR LF on the way.
RELEASE_TEXTS = ["README.txt", "README-ja.txt", "varnok.rbl", "test-listed.eml"]


def tree_bytes(name):
    return (PACKAGING / name).read_bytes()


def readme(name):
    return tree_bytes(name).removeprefix(BOM).decode("utf-8")


def indented(pattern):
    """The lines set off by four blanks or more that match pattern, in the order they stand."""
    rx = re.compile(r"^ {4,}(" + pattern + r")[ \t]*$", re.M)
    return lambda text: rx.findall(text)


def found(pattern):
    rx = re.compile(pattern, re.M)
    return lambda text: set(rx.findall(text))


# What a readme names, label first: the two readmes must give the same for each.
NAMED = [
    ("file names", found(r"(?<![\w.-])([\w-]+\.(?:dll|rbl|exe|eml|txt|log))\b")),
    ("options", found(r"(?<![\w-])(--[a-z]+)")),
    ("header names", found(r"\b(X-[A-Za-z]+(?:-[A-Za-z]+)*)")),
    ("zone names", found(r"(?<![\w.-])((?:[a-z0-9-]+\.)+(?:org|net|com|example))\b")),
    ("message box texts", found(r"(Varnok Error|Can't open [\w ]+\.)")),
    ("verdicts in the table", found(r"^  (" + "|".join(VERDICTS) + r")  ")),
    ("commands", indented(r"(?:varnok-try|certutil|cd) .*?")),
    ("sample lines", indented(r"(?:X-Varnok-\S+|zone \S+|answer \S+|\d{4}/\d\d/\d\d \S+) .*?")),
]


class ReadmeTest(unittest.TestCase):

    def test_both_readmes_name_the_same(self):
        english, japanese = readme("README.txt"), readme("README-ja.txt")
        for label, pick in NAMED:
            with self.subTest(label):
                self.assertEqual(pick(japanese), pick(english),
                                 f"{label}: got README-ja.txt's, want README.txt's")

    def test_readme_names_what_a_user_needs(self):
        # label, what the readme names, what it must name
        text = readme("README.txt")
        picks = dict(NAMED)
        commands = set(picks["commands"](text))
        try_commands = {"varnok-try --zones", "varnok-try test-listed.eml"}
        cases = [
            ("the files of the zip", picks["file names"](text) & RELEASE_FILES, RELEASE_FILES),
            ("varnok-try's options", picks["options"](text), OPTIONS),
            ("the header lines", picks["header names"](text) & HEADER_NAMES, HEADER_NAMES),
            ("every verdict", picks["verdicts in the table"](text), set(VERDICTS)),
            ("the starter zones", picks["zone names"](text) & set(STARTER_ZONES),
             set(STARTER_ZONES)),
            ("the two commands to try it", commands & try_commands, try_commands),
            ("the checksum command",
             any(re.fullmatch(r"certutil -hashfile \S+ SHA256", c) for c in commands), True),
        ]
        for label, got, want in cases:
            with self.subTest(label):
                self.assertEqual(got, want)


def project_version():
    cmake = (TOP / "CMakeLists.txt").read_text()
    return re.search(r"project\(\w+ VERSION ([\d.]+)", cmake).group(1)


def as_released(name):
    """The bytes the zip should hold for a text: the tree file with CR LF and the version."""
    data = tree_bytes(name).replace(b"@PROJECT_VERSION@", project_version().encode())
    return data.replace(b"\n", b"\r\n")


class ReleaseTextTest(unittest.TestCase):

    def test_tree_files(self):
        # The packaging step turns every LF into CR LF, so a CR in the tree would come out as
        # CR CR LF; a last line without its LF would stay without it.
        for name in RELEASE_TEXTS:
            with self.subTest(name):
                data = tree_bytes(name)
                self.assertNotIn(b"\r", data)
                self.assertTrue(data.endswith(b"\n"), "the last line has no line end")
                if name == "README-ja.txt":
                    self.assertTrue(data.startswith(BOM), "no UTF-8 BOM")
                    data[len(BOM):].decode("utf-8")
                else:
                    # Plain ASCII reads the same in every code page; a BOM in the zone list
                    # would be reported by the zone list check as a fault of its first line.
                    self.assertTrue(data.isascii(), "a byte outside ASCII")

    def test_packaging_rule(self):
        rule = (TOP / "cmake" / "package.cmake").read_text()
        for name in RELEASE_TEXTS:
            with self.subTest(name):
                self.assertRegex(rule, r"configure_file\(packaging/" + re.escape(name)
                                 + r" [^)]*NEWLINE_STYLE CRLF\)")
                self.assertRegex(rule, r"install\(FILES [^)]*/" + re.escape(name) + r"[\s)]")

    def test_packaged_files(self):
        # Where the win32 tree's packaging step wrote them; `make test` builds it first.
        folder = pathlib.Path(os.environ.get("VARNOK_RELEASE_TEXTS",
                                             TOP / "build" / "win32" / "release"))
        if not folder.is_dir():
            self.skipTest(f"no packaged texts in {folder}: configure the win32 preset first")
        for name in RELEASE_TEXTS:
            with self.subTest(name):
                got = (folder / name).read_bytes()
                self.assertEqual(got, as_released(name), "got the packaged file, want the tree "
                                 "file with CR LF (after a change, build the win32 tree again)")
                self.assertNotRegex(got, rb"(?<!\r)\n", "a bare LF")
        self.assertTrue((folder / "README-ja.txt").read_bytes().startswith(BOM + b"Varnok"))


class StarterZoneListTest(unittest.TestCase):

    def test_each_list_switched_off_below_its_remarks(self):
        text = tree_bytes("varnok.rbl").decode("ascii")
        lines = text.split("\n")
        self.assertIn("Read the list's usage terms before you enable it", text)
        commented = [line[1:] for line in lines if re.fullmatch(r"#[a-z0-9.-]+", line)]
        self.assertEqual(commented, STARTER_ZONES)
        for zone in STARTER_ZONES:
            with self.subTest(zone):
                above = lines[lines.index("#" + zone) - 1]
                self.assertRegex(above, r"^# \S", "no remark right above the zone")


if __name__ == "__main__":
    unittest.main()
