"""The texts of the release, as a user gets them: the English and the Japanese readme have the
same sections, and each section names the same files, commands, options, verdicts, header names,
IP addresses, sample lines and Windows' own words, and gives the same advice where a user goes
wrong; the Japanese readme keeps the words a
Japanese mail user reads and wraps its lines between phrases; the first steps go into the zip's
top folder; README.md's table names every file of the zip, and its layout every room of the
tree, of the engine and of the tests; the starter zone list names each of its lists,
switched off, below its remarks; and each text reaches the zip as its
tree file with CR LF line ends, the Japanese readme with its UTF-8 BOM, since Notepad on older
Windows reads a file without one in the ANSI code page. What the real DLL makes of the zone
list and the test message is tested end to end (tests/e2e/test_shipped_zone_list_and_message.py)."""
import os
import pathlib
import re
import unicodedata
import unittest

TOP = pathlib.Path(__file__).resolve().parents[2]
PACKAGING = TOP / "packaging"
BOM = b"\xef\xbb\xbf"

RELEASE_FILES = {"varnok.dll", "varnok.rbl", "Varnok Setup.exe", "varnok-try.exe",
                 "test-listed.eml", "README.txt",
                 "README-ja.txt", "LICENSE.txt", "SHA256SUMS.txt"}
OPTIONS = {"--zones", "--offline", "--zone", "--dll", "--log", "--raw", "--lang", "--help",
           "--version", "--parallel", "--summary", "--csv", "--good", "--spam", "--watch",
           "--history"}
HELP_SWITCHES = {"/?", "-?", "-h", "/help"}
VERDICTS = ["ok", "no-test-entry", "no-answer", "misspelt-zone", "refuses-resolver",
            "resolver-rewrites", "lists-everything", "allow-list", "domain-list", "unchecked",
            "slow"]
HEADER_NAMES = {"X-Varnok-Hit", "X-Varnok-HitCount", "X-Varnok-HitFlag"}
STARTER_ZONES = ["zen.spamhaus.org", "bl.spamcop.net", "psbl.surriel.com",
                 "b.barracudacentral.org"]
# The texts that go into the zip, each given CR LF on the way.
RELEASE_TEXTS = ["README.txt", "README-ja.txt", "varnok.rbl", "test-listed.eml"]


# The words of Windows that a step names, in English and as Japanese Windows shows them.
WINDOWS_WORDS = [
    ("Extract All", "「すべて展開」"),
    ("File name extensions", "「ファイル名拡張子」"),
    ("Open with", "「プログラムから開く」"),
    ("Notepad", "メモ帳"),
    ("Save as", "「名前を付けて保存」"),
    ("All files", "「すべてのファイル」"),
    ("Open in Terminal", "「ターミナルで開く」"),
    ("Windows protected your PC", "「Windows によって PC が保護されました」"),
    ("More info", "「詳細情報」"),
    ("Run anyway", "「実行」"),
    ("administrator rights", "管理者の権限"),
    ("Japanese input (IME)", "日本語入力（IME）"),
    ("UTF-8 with BOM", "「UTF-8（BOM 付き）」"),
]

# What a readme tells where a user goes wrong, in English and in the Japanese readme's words.
ADVICE = [
    # Zone names in half-width letters: the IME types full-width ones, which are no name's.
    ("Half-width (ASCII) letters, digits", "半角の英字、数字"),
    ("typed letters and digits come out full-width", "英字や数字を入力すると全角になる"),
    # The public DNS server, explained where it is first named.
    ("a public DNS server (one that anyone may use)", "公開の DNS サーバー（誰でも使えるように"),
    # The zone list is read by the plug-in, once, as the mail client starts.
    ("Varnok reads varnok.rbl once, when the mail client starts",
     "Varnok が varnok.rbl を読むのは、メールソフトの起動時の 1 回だけ"),
]


def tree_bytes(name):
    return (PACKAGING / name).read_bytes()


def readme(name):
    return tree_bytes(name).removeprefix(BOM).decode("utf-8")


def indented(pattern):
    """The lines set off by four to eight blanks that match pattern, in the order they stand
    (deeper ones continue a table's second column)."""
    rx = re.compile(r"^ {4,8}(" + pattern + r")[ \t]*$", re.M)
    return lambda text: rx.findall(text)


def found(pattern):
    rx = re.compile(pattern, re.M)
    return lambda text: set(rx.findall(text))


# What a readme names, label first: the two readmes must give the same for each.
NAMED = [
    ("file names", found(r"(?<![\w.-])((?:Varnok Setup|[\w-]+)\.(?:dll|rbl|exe|eml|txt|log))\b")),
    ("options", found(r"(?<![\w-])(--[a-z]+)")),
    ("header names", found(r"\b(X-[A-Za-z]+(?:-[A-Za-z]+)*)")),
    ("zone names", found(r"(?<![\w.-])((?:[a-z0-9-]+\.)+(?:org|net|com|example))\b")),
    ("message box texts", found(r"(Varnok Error|Can't open [\w ]+\.)")),
    ("verdicts in the table", found(r"^  (" + "|".join(VERDICTS) + r")  ")),
    ("help switches", found(r"(?<![\w/\\-])(/\?|-\?|-h|/help)(?![\w?])")),
    ("IP addresses", found(r"(?<![\w.])(\d{1,3}\.\d{1,3}\.\d{1,3}\.(?:\d{1,3}|x))(?![\w.])")),
    ("commands", indented(r"(?:(?:\.\\)?varnok-try|certutil|cd) .*?")),
    ("sample lines", indented(r"(?:X-Varnok-\S+|zone \S+|answer \S+|\d{4}/\d\d/\d\d \S+) .*?")),
]


def sections(name, text):
    """The readme's sections in order, as (heading, level, body): level 1 for a heading underlined
    with '-' (English) or begun by '■' (Japanese), level 2 for a heading line of its own
    (English: a short line between blank lines, no full stop) or begun by '□' (Japanese)."""
    lines = text.split("\n")
    found_sections, heading, level, body = [], "", 0, []
    for i, line in enumerate(lines):
        before = lines[i - 1] if i else ""
        after = lines[i + 1] if i + 1 < len(lines) else ""
        if name == "README-ja.txt":
            new_level = 1 if line.startswith("■") else 2 if line.startswith("□") else 0
        elif after and set(after) == {"-"} and len(after) == len(line):
            new_level = 1
        elif (before == "" and after == "" and re.fullmatch(r"[A-Z][^.:]{0,40}[a-z]", line)
              and not line.startswith("Copyright")):
            new_level = 2
        else:
            new_level = 0
        if new_level:
            found_sections.append((heading, level, "\n".join(body)))
            heading, level, body = line, new_level, []
        else:
            body.append(line)
    found_sections.append((heading, level, "\n".join(body)))
    return found_sections


def display_width(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)


class ReadmeTest(unittest.TestCase):

    def test_both_readmes_say_the_same_section_by_section(self):
        english = sections("README.txt", readme("README.txt"))
        japanese = sections("README-ja.txt", readme("README-ja.txt"))
        self.assertEqual([level for _, level, _ in japanese], [level for _, level, _ in english],
                         "the section levels: got README-ja.txt's, want README.txt's")
        said_in = {word: [] for word, _ in WINDOWS_WORDS + ADVICE}
        # The title and version line name each other's file; the sections follow.
        for (heading, _, text), (ja_heading, _, ja_text) in zip(english[1:], japanese[1:]):
            # Windows' words as one line: English lines break at blanks, Japanese ones anywhere.
            words, ja_words = " ".join(text.split()), re.sub(r"\n *", "", ja_text)
            for label, pick in NAMED:
                with self.subTest(section=heading, names=label):
                    self.assertEqual(pick(ja_text), pick(text),
                                     f"{label} in {ja_heading!r}: got README-ja.txt's, want "
                                     f"README.txt's in {heading!r}")
            for word, ja_word in WINDOWS_WORDS + ADVICE:
                with self.subTest(section=heading, word=word):
                    self.assertEqual(ja_word in ja_words, word in words,
                                     f"{word!r} in README.txt's {heading!r}, {ja_word!r} in "
                                     f"README-ja.txt's {ja_heading!r}: one of them only")
                if word in words:
                    said_in[word].append(heading)
        # Lost from both readmes at once, a word would still stand in the same sections.
        self.assertEqual([word for word, headings in said_in.items() if not headings], [],
                         "said in neither readme")

    def test_readme_names_what_a_user_needs(self):
        # label, what the readme names, what it must name
        text = readme("README.txt")
        picks = dict(NAMED)
        commands = set(picks["commands"](text))
        try_commands = {"varnok-try --zones", "varnok-try test-listed.eml", ".\\varnok-try --zones",
                        "varnok-try 192.0.2.25"}
        user_part = (TOP / "README.md").read_text().split("## Working on Varnok")[0]
        cases = [
            ("the files of the zip", picks["file names"](text) & RELEASE_FILES, RELEASE_FILES),
            ("varnok-try's options", picks["options"](text), OPTIONS),
            ("the help switches", picks["help switches"](text), HELP_SWITCHES),
            ("the header lines", picks["header names"](text) & HEADER_NAMES, HEADER_NAMES),
            ("every verdict", picks["verdicts in the table"](text), set(VERDICTS)),
            ("the starter zones", picks["zone names"](text) & set(STARTER_ZONES),
             set(STARTER_ZONES)),
            ("the commands to try it", commands & try_commands, try_commands),
            ("the checksum command",
             any(re.fullmatch(r"certutil -hashfile \S+ SHA256", c) for c in commands), True),
            ("README.md's options", picks["options"](user_part), OPTIONS),
            ("README.md's verdicts", set(re.findall(r"`(" + "|".join(VERDICTS) + r")`",
                                                    user_part)) | {"slow"}, set(VERDICTS)),
        ]
        for label, got, want in cases:
            with self.subTest(label):
                self.assertEqual(got, want)

    def test_first_steps_go_into_the_zips_top_folder(self):
        # Explorer's Extract All into C:\varnok puts the files in the zip's top folder below it,
        # so a "cd C:\varnok" leaves the user where varnok-try is not found.
        rule = (TOP / "cmake" / "package.cmake").read_text()
        self.assertIn("set(release_top varnok-${PROJECT_VERSION}-win32)", rule)
        for name in ["README.txt", "README-ja.txt"]:
            cds = [c for c in dict(NAMED)["commands"](readme(name)) if c.startswith("cd ")]
            with self.subTest(name):
                self.assertTrue(cds, "no cd command")
                for cd in cds:
                    self.assertRegex(cd, r"^cd (/d )?[A-Z]:\\(\S+\\)?varnok-@PROJECT_VERSION@-win32$")

    def test_japanese_wording(self):
        # label, pattern, most times it may stand in README-ja.txt
        text = readme("README-ja.txt")
        cases = [
            ("アドレス alone reads as an e-mail address: IP アドレス, or the test address,"
             " テスト用アドレス, the window's term",
             r"(?<!IP )(?<!IPv4 )(?<!IPv6 )(?<!テスト用)アドレス(?!バー)", 0),
            ("リゾルバー is the DNS server, named once and explained", r"リゾルバー", 1),
            ("the public DNS server has one name, its other names given once",
             r"パブリック DNS|オープンリゾルバー|誰でも使える DNS", 1),
            ("セキュリティソフト, as Japanese software writes it", r"セキュリティー", 0),
            ("the comment sign is the half-width one", r"半角の「#」", None),
            ("the full-width sign, against it", r"全角の「＃」", None),
        ]
        for label, pattern, most in cases:
            with self.subTest(label):
                count = len(re.findall(pattern, text))
                if most is None:
                    self.assertGreater(count, 0, f"{pattern} is missing")
                else:
                    self.assertLessEqual(count, most, f"{pattern} stands {count} times")

    def test_japanese_lines_break_between_phrases(self):
        # label, a pattern over two lines joined by their line end, a sample that it catches
        katakana = "[\u30a1-\u30fa\u30fc]"
        cases = [
            ("a katakana word split", katakana + "\n *" + katakana, "プラ\nグイン"),
            ("a word after DNS or IP split from it", r"(?:DNS|IP)\n *(?:サーバー|アドレス)",
             "IP\nアドレス"),
            ("a line begun by a mark that ends a phrase", r"\n *[、。）」』ー]", "ゾーン名\n」"),
        ]
        text = readme("README-ja.txt")
        for label, pattern, sample in cases:
            with self.subTest(label):
                self.assertRegex(sample, pattern, "the pattern misses its own sample")
                breaks = [text[max(m.start() - 8, 0):m.end() + 8]
                          for m in re.finditer(pattern, text)]
                self.assertEqual(breaks, [])

    def test_lines_as_wide_as_today(self):
        for name in RELEASE_TEXTS:
            with self.subTest(name):
                wide = [(number, line) for number, line in
                        enumerate(readme(name).split("\n"), 1) if display_width(line) > 78]
                self.assertEqual(wide, [], "lines wider than 78 columns (a Japanese character "
                                 "takes two)")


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

    def test_developer_readme_lists_the_zip(self):
        packaging = (TOP / "README.md").read_text().split("## Packaging a release")[1]
        table = set(re.findall(r"^\| `([^`]+)` \|", packaging, re.M))
        self.assertEqual(table, RELEASE_FILES, "README.md's table of the zip's files")

    def test_developer_readme_names_the_rooms(self):
        # A room added to the tree, the engine or the tests, and the layout forgot it. The
        # layout says a room's job; the files in it are the room's own to name.
        readme_md = (TOP / "README.md").read_text()
        layout = readme_md.split("### Layout")[1].split("```")[1]

        def rooms(folder):
            return {f"{room.name}/" for room in folder.iterdir()
                    if room.is_dir() and not room.name.startswith((".", "build", "__"))}
        cases = [
            ("the tree's rooms", rooms(TOP)),
            ("the engine's rooms", rooms(TOP / "engine")),
            ("the tests' rooms", rooms(TOP / "tests")),
        ]
        for label, names in cases:
            with self.subTest(label):
                self.assertTrue(names, "found no room to look for")
                self.assertEqual(sorted(room for room in names if not re.search(
                    r"^ *" + re.escape(room) + " ", layout, re.M)), [], "not in the layout")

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
