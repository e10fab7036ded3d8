"""End-to-end tests of varnok-try's two languages under Wine in the DNS sandbox: the default
follows the locale (LANG=ja_JP.UTF-8 makes Wine a Japanese Windows, code page 932; C.UTF-8 an
English one, code page 1252 and OEM 437), --lang chooses; the Japanese lines, decoded in code
page 932, are the catalog's own texts (harness.catalog reads them from its source); the lines
scripts read are the same bytes in both languages; a console gets Japanese in any code page,
redirected output in the console's output code page (chcp 65001: UTF-8), and output whose
code page has no Japanese says so in one English line and goes on in English."""
import os
import re
import unittest

import harness
from harness import CLEAN, LISTED, catalog, fill, run_in_console, said

JAPANESE = {"LANG": "ja_JP.UTF-8"}
ENGLISH = {"LANG": "C.UTF-8"}
# The zone list of the tests that look up: a listing and a refusal.
RBL = "bl.test\r\nrefuses.test\r\n"


def try_in_locale(args, env, cwd=None):
    """varnok-try with args and the locale env: (exit status, its lines decoded in the code
    page the locale's output has: 932 for Japanese, 437 else)."""
    run = harness.run_try(args, cwd=cwd, env=env)
    return run.status_and_lines("cp932" if env is JAPANESE else "cp437")


def machine_lines(lines):
    return [l for l in lines if l.startswith("zone ") or l.startswith("X-Varnok-")]


class LanguageTest(harness.TryTestCase):

    def test_catalog_as_this_test_reads_it(self):
        self.assertIn("kHelp", catalog())
        for name, (english, japanese) in catalog().items():
            self.assertTrue(english and japanese, name)
        self.assertEqual(fill("{1:line|lines}, {2:line|lines}", 1, 3), "1 line, 3 lines")

    def test_default_follows_the_locale_and_lang_chooses(self):
        # label, locale, arguments, the language the help is in
        cases = [("a Japanese Windows", JAPANESE, [], "ja"),
                 ("an English Windows", ENGLISH, [], "en"),
                 ("--lang en on a Japanese Windows", JAPANESE, ["--lang", "en"], "en"),
                 ("--lang ja on a Japanese Windows", JAPANESE, ["--lang", "ja"], "ja")]
        for label, env, args, language in cases:
            with self.subTest(label):
                status, lines = try_in_locale([*args, "--help"], env)
                self.assertEqual((status, lines), (0, said("kHelp", language)))

    def test_output_whose_code_page_has_no_japanese(self):
        # Redirected on an English Windows with no console: the OEM code page, 437.
        status, lines = try_in_locale(["--lang", "ja", "--help"], ENGLISH)
        self.assertEqual(status, 0)
        self.assertEqual(lines, said("kNoJapaneseInCodePage", "en", 437) + said("kHelp", "en"))
        self.assertTrue(all(ord(c) < 128 for c in "".join(lines)))

    def test_a_console_shows_japanese_in_any_code_page(self):
        program = harness.winpath(harness.program_path("varnok-try"))
        for label, env in [("code page 932", JAPANESE), ("code page 437", ENGLISH)]:
            with self.subTest(label):
                # From a prompt, so that nothing waits; the console's text is read as UTF-8.
                status, shown, _ = run_in_console(["cmd", "/c", program, "--lang", "ja", "/?"],
                                                  cwd="/", env=env, timeout=30)
                self.assertEqual(status, 0, shown)
                for line in said("kHelp", "ja"):
                    self.assertIn(line.strip(), shown)

    def test_chcp_65001_gives_utf8_when_redirected(self):
        # The console's output code page, not the OEM one, rules output sent to a file.
        folder = self.folder()
        out = os.path.join(folder.dir, "help.txt")
        line = "chcp 65001 >nul& %s --lang ja --help > %s" % (
            harness.winpath(harness.program_path("varnok-try")), harness.winpath(out))
        status, shown, _ = run_in_console(["cmd", "/c", line], cwd="/", env=ENGLISH, timeout=30)
        self.assertEqual(status, 0, shown)
        with open(out, "rb") as f:
            self.assertEqual(f.read().decode("utf-8").split("\r\n")[:-1], said("kHelp", "ja"))

    def test_the_wait_in_japanese(self):
        folder = self.folder(rbl="bl.test\r\n")
        program = self.program_in(folder)
        press = said("kPressEnter", "ja")[0]
        status, shown, waited = run_in_console([harness.winpath(program)], cwd="/", env=JAPANESE,
                                               enter_after=press)
        self.assertTrue(waited, shown)
        self.assertEqual(status, 0, shown)
        self.assertIn("zone bl.test: ok", shown)

    def test_dry_run_and_doctor_in_both_languages(self):
        folder = self.folder(RBL)
        message = folder.message("listed.eml", LISTED)
        other = folder.message("other.eml", CLEAN)
        dll = harness.winpath(folder.dll)
        runs = {}
        for language, env in [("en", ENGLISH), ("ja", JAPANESE)]:
            runs[language] = {
                "dry run": try_in_locale(["--dll", dll, message, other], env, cwd=folder.dir),
                "doctor": try_in_locale(["--dll", dll, "--zones"], env),
            }
        for job in ["dry run", "doctor"]:
            with self.subTest(job):
                english, japanese = runs["en"][job], runs["ja"][job]
                self.assertEqual(english[0], japanese[0])
                self.assertTrue(machine_lines(english[1]))
                self.assertEqual(machine_lines(english[1]), machine_lines(japanese[1]))
        for language in ["en", "ja"]:
            with self.subTest(language=language):
                _, lines = runs[language]["dry run"]
                for want in [said("kPlugInFromCopy", language, dll, harness.winpath(folder.rbl_path)),
                             said("kZonesRead", language, 2),
                             said("kMessageHeading", language, message),
                             said("kAddressMarked", language, "127.0.0.2",
                                  said("kRangeLoopback", language)[0]),
                             said("kHeaderEndsAtEmptyLine", language, 2)]:
                    self.assertTrue(any(want[0] in line for line in lines), (want, lines))
                totals = [l for l in lines if l.startswith(said("kTotals", language)[0][:3])]
                self.assertEqual(len(totals), 1, lines)
                zone = said("kZoneTotals", language, "refuses.test", 2, 2, 0, 2, 2, 0, "T", "T")
                self.assertIn(zone[0], [re.sub(r"[0-9.]+ (ms|ミリ秒)", "T", l) for l in lines])
        # Nothing of the other language leaks into a Japanese run's own lines.
        _, lines = runs["ja"]["dry run"]
        self.assertFalse([l for l in lines if l.startswith(("message: ", "  addresses checked",
                                                            "  header: ", "totals: "))])

    def test_errors_in_both_languages(self):
        folder = self.folder(RBL)
        message = folder.message("m.eml", LISTED)
        dll = harness.winpath(folder.dll)
        # label, arguments, exit status, the texts said (name and arguments)
        cases = [
            ("an unknown option", ["--frobnicate"], 2,
             [("kUsageUnknownOption", "--frobnicate"), ("kUsageHint",)]),
            ("--lang of another language", ["--lang", "de", "m.eml"], 2,
             [("kUsageBadLanguage", "de"), ("kUsageHint",)]),
            ("a message before --zones", [message, "--zones"], 2,
             [("kUsageZonesWithMessages", message), ("kUsageHint",)]),
            ("a message as the zone list", ["--dll", dll, "--zones", message], 1,
             [("kZoneListIsMessage", message, "Received"), ("kZoneListIsMessageFix", message)]),
            ("no file matches", ["--dll", dll, "nosuch\\*.eml"], 1,
             [("kNoFileMatches", "nosuch\\*.eml")]),
            ("no plug-in", ["--dll", dll + "x", message], 1, [("kNoPlugIn", dll + "x")]),
        ]
        for label, args, want_status, texts in cases:
            for language, env in [("en", ENGLISH), ("ja", JAPANESE)]:
                with self.subTest(label, language=language):
                    status, lines = try_in_locale(args, env, cwd=folder.dir)
                    self.assertEqual(status, want_status, lines)
                    want = [l for name, *arguments in texts
                            for l in said(name, language, *arguments)]
                    starts = [i for i in range(len(lines)) if lines[i:i + len(want)] == want]
                    self.assertTrue(starts, "\n".join(want + ["----"] + lines))


class JapaneseThroughoutTest(unittest.TestCase):

    """The sentences varnok-try puts together from counts and times (the doctor's summary, a
    lookup's time, the dry run's totals) take their words from the catalog, so that no
    English word but a verdict's name or a machine line's stands in a Japanese line."""

    def setUp(self):
        harness.require_sandbox()

    def folder(self, rbl):
        folder = harness.PluginFolder(rbl=rbl)
        self.addCleanup(folder.remove)
        return folder

    def test_counts_and_times_in_japanese(self):
        folder = self.folder("bl.test\r\nnotest.test\r\nbl2.test\r\n")
        status, lines = try_in_locale(["--dll", harness.winpath(folder.dll), "--zones"], JAPANESE)
        self.assertEqual(status, 1)
        # The count of each verdict in Japanese word order (this test's own copy of it).
        summary = [l for l in lines if l.startswith(said("kSummary", "ja")[0][:4])]
        self.assertEqual(len(summary), 1, lines)
        self.assertIn("ok が 2 個、no-test-entry が 1 個", summary[0])
        self.assertNoEnglish(lines)
        # A lookup's time in Japanese units, never "0.4 ms".
        lookups = [l for l in lines if l.startswith("  2.0.0.127.")]
        self.assertEqual(len(lookups), 3, lines)
        for line in lookups:
            self.assertRegex(line, r"（[0-9.]+ (ミリ秒|秒)）$")

        # The dry run's totals of two messages.
        message = folder.message("m.eml", LISTED)
        status, lines = try_in_locale(["--dll", harness.winpath(folder.dll), message, message],
                                JAPANESE)
        self.assertEqual(status, 0, lines)
        totals = [l for l in lines if l.startswith(said("kTotals", "ja")[0][:3])]
        self.assertEqual(len(totals), 1, lines)
        self.assertRegex(totals[0], r"[0-9.]+ (ミリ秒|秒)")
        self.assertNoEnglish(lines)

    def assertNoEnglish(self, lines):
        """Outside the machine lines, no English word of two letters or more but the names
        that stay: a verdict's, a zone's, a file's, an option's, a record's."""
        names = re.compile(r"X-Varnok-\S*|varnok[-.\w]*|--\w+|[\w.-]*\.(test|eml|dll|rbl)\b|"
                           r"[A-Z]:\\\S*|reason:|Listed in|CR|LF|IP|DNS|Web|"
                           r"\b(ok|no-test-entry|no-answer)\b")
        for line in set(lines) - set(machine_lines(lines)):
            self.assertNotRegex(names.sub("", line), r"[A-Za-z]{2,}", line)



if __name__ == "__main__":
    unittest.main()
