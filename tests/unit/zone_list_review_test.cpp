// Tests of the zone list doctor's notes: for each awkward file, the zones used (which must be
// the plug-in parser's zones), each note by line, kind, catalog texts and arguments, and the
// exit status the notes give; and the test that tells a saved message from a zone list.
#include "engine/findings/zone_list_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "zones/zone_list_parse.h"
#include "show.h"

using varnok_test::Show;
using varnok_engine::DnsNameFault;
using varnok_engine::LineNote;
using varnok_engine::MessageHeaderField;
using varnok_engine::NameFault;
using varnok_engine::NoteKind;
using varnok_engine::ReviewStatus;
using varnok_engine::ReviewZoneList;
using varnok_engine::ZoneListReview;
using varnok_engine::Language;
using varnok_engine::Message;
using varnok_engine::Text;

namespace {

// Text mode as the plug-in's read has it: the first 65,535 bytes, CR LF as LF, 0x1A the end.
std::string Delivered(const std::string& file)
{
    std::string out;
    // The limit applies to the file's raw bytes, before any CR is taken out, so each CR uses up a
    // byte of it. A shorter file is taken whole, and a 0x1A past the limit is never reached.
    const std::string read = file.substr(0, varnok::kZoneListReadMax);
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i] == 0x1A)
            break;
        // Only a CR directly before an LF goes. Of "\r\r\n" the first CR stays and the second is
        // dropped, giving "\r\n"; a CR that is the last byte read stays too, since its LF was not
        // read.
        if (read[i] == '\r' && i + 1 < read.size() && read[i + 1] == '\n')
            continue;
        out += read[i];
    }
    return out;
}

// UTF-16 LE with its byte-order mark, of ASCII text and the characters given as code units.
std::string Utf16(const std::vector<unsigned> units)
{
    std::string out = "\xFF\xFE";
    for (unsigned unit : units) {
        // The low byte goes first: 'a' becomes 61 00, and 0x300A becomes 0A 30, which a reader of
        // single bytes takes for a line end and the digit '0'. A unit must fit in 16 bits.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

std::vector<unsigned> Units(const std::string& ascii)
{
    // Each char is widened to one unit. This holds for ASCII only: where char is signed, a byte
    // from 0x80 up would turn into a huge value.
    return std::vector<unsigned>(ascii.begin(), ascii.end());
}

// In the tables below, a note of one of the first three kinds goes with status 1, while notes of
// kInforms alone leave it at 0 as long as some zone is used.
constexpr NoteKind kDrops = NoteKind::kDropsZone;
constexpr NoteKind kChanges = NoteKind::kChangesName;
constexpr NoteKind kLoses = NoteKind::kLosesLines;
constexpr NoteKind kInforms = NoteKind::kInforms;

// The expected note, with its fields in the order of LineNote's so that RunCases can pass one to
// Said by position. What and Fix share the one list of arguments.
struct Note {
    // Counted from 1; 0 marks a note about the list as a whole, such as an empty file or one with
    // every zone commented out.
    int Line;
    NoteKind Kind;
    Text What;
    Text Fix;
    std::vector<std::string> Arguments;
};

// One file with all that is expected of it. Zones are in file order with duplicates kept, and
// Notes are in the order reported: by line, and within a line in a fixed order, such as the
// trailing dot before the duplicate.
struct Case {
    const char* Label;
    std::string File;
    std::vector<std::string> Zones;
    std::vector<Note> Notes;
    int Status;             // from the notes alone: 1 when one needs attention or no zone is used
};

std::string Said(const LineNote& note)
{
    return "line " + std::to_string(note.Line) + ": " +
           Message(Language::kEnglish, varnok_engine::Said(note.What, note.Arguments)) + "; " +
           Message(Language::kEnglish, varnok_engine::Said(note.Fix, note.Arguments)) + " (kind " +
           std::to_string(static_cast<int>(note.Kind)) + ")\n";
}

// Runs each file through Delivered and ReviewZoneList, then checks zones, notes and status in
// turn. All are EXPECT checks, so one wrong file doesn't hide the results of those after it.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::string delivered = Delivered(c.File);
        // The review gets both forms: the delivered text decides which zones are used, and the
        // whole file is needed to name what lies beyond a 0x1A or the read limit.
        const ZoneListReview review = ReviewZoneList(delivered, c.File);
        std::vector<std::string> zones;
        for (const auto& used : review.Zones)
            zones.push_back(used.Zone);
        // Compared with the real parser as well as with the table below, so that a change to the
        // parser's rules shows up here even if the review and the table still agree.
        EXPECT_EQ(zones, varnok::ParseZoneList(delivered.data(), delivered.size()))
            << c.Label << ": the doctor's zones are not the parser's";
        EXPECT_EQ(zones, c.Zones) << c.Label << ": zones " << Show(zones);
        std::string got;
        for (const LineNote& note : review.Notes)
            got += Said(note);
        EXPECT_EQ(review.Notes.size(), c.Notes.size()) << c.Label << ": got notes\n" << got;
        // Stops at the shorter list, since a wrong count was only reported above and doesn't end
        // the loop; without both bounds this would read past the end of one of them.
        for (std::size_t i = 0; i < c.Notes.size() && i < review.Notes.size(); ++i) {
            const LineNote& is = review.Notes[i];
            const Note& want = c.Notes[i];
            EXPECT_TRUE(is.Line == want.Line && is.Kind == want.Kind && is.What == want.What &&
                        is.Fix == want.Fix && is.Arguments == want.Arguments)
                << c.Label << ": note " << i << ": got\n" << got << "want\n"
                << Said({want.Line, want.Kind, want.What, want.Fix, want.Arguments});
        }
        EXPECT_EQ(ReviewStatus(review), c.Status) << c.Label << ": notes\n" << got;
    }
}

TEST(ReviewZoneList, LinesAndTheirFixes)
{
    const std::string wide_zones(64, 'x');
    RunCases({
        {"plain lines, comments, blank lines and blanks at the ends get no note",
         "# lists\r\n\r\na.test\r\n  b.test\t\r\n#c.test\r\n", {"a.test", "b.test"}, {}, 0},
        {"a remark after a zone drops it", "a.test  # first\nb.test\n", {"b.test"},
         {{1, kDrops, Text::kNoteRemarkAfterZone, Text::kFixRemarkAfterZone, {"a.test"}}}, 1},
        {"no line end on the last line drops its zone", "a.test\nb.test", {"a.test"},
         {{2, kDrops, Text::kNoteNoLineEnd, Text::kFixPressEnter, {"b.test"}}}, 1},
        {"a comment as the unterminated last line is no loss", "a.test\n# end", {"a.test"}, {},
         0},
        {"an IPv4 address, and a range that reads as one", "192.0.2.1\n192.0.2.0/24\n",
         {"192.0.2.1", "192.0.2.024"},
         {{1, kDrops, Text::kNoteAddress, Text::kFixAddress, {"192.0.2.1", "2.0.0.127"}},
          {2, kDrops, Text::kNoteAddress, Text::kFixAddress, {"192.0.2.024", "2.0.0.127"}}}, 1},
        {"a URL", "http://bl.example.org/\n", {"httpbl.example.org"},
         {{1, kChanges, Text::kNoteUrl, Text::kFixUrl, {"httpbl.example.org"}}}, 1},
        {"two zones on a line, by a blank and by a comma", "a.test b.test\na.test,b.test;c.t\n",
         {"a.testb.test", "a.testb.testc.t"},
         {{1, kChanges, Text::kNoteTwoZones, Text::kFixOneZoneALine, {"a.testb.test", "2"}},
          {2, kChanges, Text::kNoteTwoZones, Text::kFixOneZoneALine, {"a.testb.testc.t", "3"}}},
         1},
        {"blanks inside a name", "bl one.test\n", {"blone.test"},
         {{1, kChanges, Text::kNoteBlanksInside, Text::kFixRemoveBlanks, {"blone.test"}}}, 1},
        {"a UTF-8 remark after a zone, without '#': the zone reads as written",
         "a.test \xE3\x83\xAA\xE3\x82\xB9\xE3\x83\x88\n", {"a.test"},
         {{1, kInforms, Text::kNoteNonAscii, Text::kFixRemarkOwnLine, {"a.test"}}}, 0},
        {"a Shift-JIS remark whose second bytes read as letters",
         "zen.test \x83X\x83p\x83\x80\n", {"zen.testXp"},
         {{1, kChanges, Text::kNoteNonAsciiPieces, Text::kFixRemarkOwnLine, {"zen.testXp"}}}, 1},
        {"a Shift-JIS full-width blank inside a name (its second byte is '@') is a blank",
         "a.te\x81\x40st\n", {"a.test"},
         {{1, kChanges, Text::kNoteFullWidthBlanks, Text::kFixHalfWidthInput, {"a.test"}}}, 1},
        {"full-width full stops: U+3002 and U+FF0E in UTF-8, U+3002 in Shift-JIS ('B' read)",
         "bl\xE3\x80\x82test\nbl.\xEF\xBC\x8Etest\nbl\x81\x42test\n",
         {"bltest", "bl.test", "blBtest"},
         {{1, kChanges, Text::kNoteFullWidthDots, Text::kFixHalfWidthInput, {"bltest"}},
          {2, kChanges, Text::kNoteFullWidthDots, Text::kFixHalfWidthInput, {"bl.test"}},
          {3, kChanges, Text::kNoteFullWidthDots, Text::kFixHalfWidthInput, {"blBtest"}}}, 1},
        {"a full-width dot and blank beside other Japanese text is a remark's",
         "a\xE3\x80\x82test\xE3\x80\x80\xE3\x83\xAA\n", {"atest"},
         {{1, kChanges, Text::kNoteNonAscii, Text::kFixRemarkOwnLine, {"atest"}}}, 1},
        {"a query name: the test entry's, or any address's, then the zone",
         "2.0.0.127.bl.test\n25.2.0.192.zen.example.org\n",
         {"2.0.0.127.bl.test", "25.2.0.192.zen.example.org"},
         {{1, kDrops, Text::kNoteQueryName, Text::kFixQueryName,
           {"2.0.0.127.bl.test", "bl.test", "127.0.0.2"}},
          {2, kDrops, Text::kNoteQueryName, Text::kFixQueryName,
           {"25.2.0.192.zen.example.org", "zen.example.org", "192.0.2.25"}}}, 1},
        {"full-width blanks and tabs at the ends of a line show nothing, in UTF-8 and Shift-JIS",
         "\xE3\x80\x80" "a.test\t\xE3\x80\x80\n\x81\x40" "b.test\x81\x40\t\n",
         {"a.test", "b.test"}, {}, 0},
        {"a zone in full-width letters and digits, Shift-JIS: pieces of its bytes read as QD",
         "\x82\x82\x82\x8C\x82\x51\x81\x44\x82\x94\x82\x85\x82\x93\x82\x94\n", {"QD"},
         {{1, kChanges, Text::kNoteFullWidthName, Text::kFixHalfWidthName, {"QD"}}}, 1},
        {"a zone partly in full-width letters, UTF-8", "\xEF\xBD\x82\xEF\xBD\x8C.test\n",
         {".test"},
         {{1, kChanges, Text::kNoteFullWidthName, Text::kFixHalfWidthName, {".test"}},
          {1, kDrops, Text::kNoteLeadingDot, Text::kFixLeadingDot, {".test"}}}, 1},
        {"lines meant as comments by ';' and '//' are zones", "; a.test\n  // old list\n;;;\n",
         {"a.test", "oldlist"},
         {{1, kChanges, Text::kNoteNotAComment, Text::kFixHashForMark, {"a.test", ";"}},
          {2, kChanges, Text::kNoteNotAComment, Text::kFixHashForMark, {"oldlist", "//"}},
          {3, kInforms, Text::kNoteNothingLeft, Text::kFixHashForRemark, {}}}, 1},
        {"a label before the zone: its colon and blank are dropped",
         "Spamhaus: zen.test\nSpamCop:\tbl.test ;\n", {"Spamhauszen.test", "SpamCopbl.test"},
         {{1, kChanges, Text::kNoteBlanksAndSymbols, Text::kFixZoneAlone,
           {"Spamhauszen.test", ":"}},
          {2, kChanges, Text::kNoteBlanksAndSymbols, Text::kFixZoneAlone,
           {"SpamCopbl.test", ":"}}}, 1},
        {"a zone in full-width letters yields nothing",
         "\xEF\xBD\x82\xEF\xBD\x8C\xEF\xBC\x8E\xEF\xBD\x94\n" "a.test\n", {"a.test"},
         {{1, kDrops, Text::kNoteNonAsciiNothing, Text::kFixNonAsciiNothing, {}}}, 1},
        {"a full-width number sign before a zone (Shift-JIS), and before a remark (UTF-8)",
         "\x81\x94 a.test\n\xEF\xBC\x83 \xE3\x83\xAA\n" "b.test\n", {"a.test", "b.test"},
         {{1, kChanges, Text::kNoteFullWidthHash, Text::kFixAsciiHash, {"a.test"}},
          {2, kInforms, Text::kNoteFullWidthHashNothing, Text::kFixAsciiHash, {}}}, 1},
        {"a UTF-8 BOM is dropped harmlessly", "\xEF\xBB\xBF" "a.test\n", {"a.test"},
         {{1, kInforms, Text::kNoteBom, Text::kFixNothing, {}}}, 0},
        {"CR-only line ends: one line without LF", "a.test\rb.test\r", {},
         {{1, kDrops, Text::kNoteCrJoinsNothing, Text::kFixCrLf, {}}}, 1},
        {"a lone CR inside a line joins names; one at its end shows nothing",
         "a.test\rb.test\nc.test\r\r\n", {"a.testb.test", "c.test"},
         {{1, kChanges, Text::kNoteCrJoins, Text::kFixCrLf, {"a.testb.test"}}}, 1},
        {"symbols inside a name change it; at its end they do not",
         "a!b.test ;\n'c.test',\n", {"ab.test", "c.test"},
         {{1, kChanges, Text::kNoteSymbols, Text::kFixNameChars, {"ab.test", "!;"}},
          {2, kInforms, Text::kNoteSymbols, Text::kFixNameChars, {"c.test", "',"}}}, 1},
        {"a line of symbols only", "a.test\n!!!\n", {"a.test"},
         {{2, kInforms, Text::kNoteNothingLeft, Text::kFixHashForRemark, {}}}, 0},
        {"names DNS refuses", ".a.test\na..test\n" + wide_zones + ".test\n",
         {".a.test", "a..test", wide_zones + ".test"},
         {{1, kDrops, Text::kNoteLeadingDot, Text::kFixLeadingDot, {".a.test"}},
          {2, kDrops, Text::kNoteEmptyLabel, Text::kFixEmptyLabel, {"a..test"}},
          {3, kDrops, Text::kNoteLongLabel, Text::kFixCheckName, {wide_zones + ".test"}}}, 1},
        {"a trailing dot only informs", "a.test.\n", {"a.test."},
         {{1, kInforms, Text::kNoteTrailingDot, Text::kFixTrailingDot, {"a.test.", "2.0.0.127"}}}, 0},
        {"a zone listed twice only informs", "a.test\nb.test\na.test\n",
         {"a.test", "b.test", "a.test"},
         {{3, kInforms, Text::kNoteDuplicate, Text::kFixRemoveDuplicate, {"a.test", "1"}}}, 0},
        {"the same zone in capitals and with a trailing dot is listed again",
         "a.test\nA.Test\na.test.\n", {"a.test", "A.Test", "a.test."},
         {{2, kInforms, Text::kNoteDuplicateWritten, Text::kFixRemoveDuplicate,
           {"A.Test", "1", "a.test"}},
          {3, kInforms, Text::kNoteTrailingDot, Text::kFixTrailingDot, {"a.test.", "2.0.0.127"}},
          {3, kInforms, Text::kNoteDuplicateWritten, Text::kFixRemoveDuplicate,
           {"a.test.", "1", "a.test"}}}, 0},
        {"an unterminated last line is said only to yield nothing, whatever else it holds",
         "a.test\nzen.test \xEF\xBC\x83 main", {"a.test"},
         {{2, kDrops, Text::kNoteNoLineEndReadsAs, Text::kFixPressEnterLine, {"zen.testmain"}}},
         1},
        {"an unterminated URL", "a.test\nhttp://b.test/", {"a.test"},
         {{2, kDrops, Text::kNoteNoLineEndReadsAs, Text::kFixPressEnterLine, {"httpb.test"}}},
         1},
    });
}

// A line's copy of a zone is lost only when no other line keeps the zone; when one does, the
// note says which, and costs nothing.
TEST(ReviewZoneList, CopiesKeptByAnotherLine)
{
    const std::string padding = std::string(65535 - 9, '#') + "\n";
    RunCases({
        {"a remark after a copy", "a.test\na.test # old\n", {"a.test"},
         {{2, kInforms, Text::kNoteRemarkAfterZoneUsed, Text::kFixWhileLineStays,
           {"a.test", "1"}}}, 0},
        {"a remark after the first copy, a later line kept", "A.TEST # old\na.test\n",
         {"a.test"},
         {{1, kInforms, Text::kNoteRemarkAfterZoneUsed, Text::kFixWhileLineStays,
           {"A.TEST", "2"}}}, 0},
        {"an unterminated copy", "a.test\nb.test\na.test", {"a.test", "b.test"},
         {{3, kInforms, Text::kNoteNoLineEndUsed, Text::kFixWhileLineStays, {"a.test", "1"}}},
         0},
        {"an end mark before a copy", "a.test\n\x1A" "a.test\n", {"a.test"},
         {{2, kInforms, Text::kNoteEndMarkZonesUsed, Text::kFixEndMarkNoLoss,
           {"1", "a.test"}}}, 0},
        {"past 65,535 bytes, a copy kept and a zone lost, each named once",
         "a.test\n" + padding + "A.test\nb.test\nb.test\n", {"a.test"},
         {{3, kLoses, Text::kNoteCut, Text::kFixCut, {"3", "b.test", "1"}}}, 1},
        {"past 65,535 bytes, copies only", "a.test\n" + padding + "a.test\na.test.\n",
         {"a.test"},
         {{3, kInforms, Text::kNoteCutZonesUsed, Text::kFixCutNoLoss, {"2", "a.test"}}}, 0},
    });
}

// The notes count lost lines and lost zones separately, and the line where the read stops is among
// the lost ones unless it had ended. A zone cut in two is named in full, taken from the file and
// not from the delivered text.
TEST(ReviewZoneList, WhereTheReadStops)
{
    // The 65,535th byte falls inside "b.test", inside a comment, right after a line end.
    const std::string in_zone = "a.test\n" + std::string(65535 - 10, '#') + "\nb.test\nc.test\n";
    const std::string in_comment = "a.test\n# " + std::string(65535, 'x') + "\nb.test\nc.test";
    const std::string after_end = "a.test\n" + std::string(65535 - 8, '#') + "\nb.test\n";
    const std::string comments = "a.test\n# " + std::string(65535, 'x') + "\n#b.test\n";
    // The 0x1A that copy /a and old editors leave at the end costs nothing; one that ends the
    // read before comments only costs nothing either.
    RunCases({
        {"a 0x1A inside a zone line", "a.test\nb.te\x1Ast\nc.test\n", {"a.test"},
         {{2, kLoses, Text::kNoteEndMark, Text::kFixEndMark, {"2", "b.test, c.test", "2"}}}, 1},
        {"a 0x1A right after a line end", "a.test\n\x1A" "b.test\n", {"a.test"},
         {{2, kLoses, Text::kNoteEndMark, Text::kFixEndMark, {"1", "b.test", "1"}}}, 1},
        {"a 0x1A at the end, after the last line end", "a.test\r\n\x1A", {"a.test"},
         {{2, kInforms, Text::kNoteEndMarkAtEnd, Text::kFixNothing, {}}}, 0},
        {"a 0x1A before comments only", "a.test\n\x1A# end\n", {"a.test"},
         {{2, kInforms, Text::kNoteEndMarkNoZone, Text::kFixEndMarkNoLoss, {"1"}}}, 0},
        {"65,535 bytes end inside a zone", in_zone, {"a.test"},
         {{3, kLoses, Text::kNoteCut, Text::kFixCut, {"2", "b.test, c.test", "2"}}}, 1},
        {"65,535 bytes end inside a comment", in_comment, {"a.test"},
         {{2, kLoses, Text::kNoteCut, Text::kFixCut, {"3", "b.test, c.test", "2"}}}, 1},
        {"65,535 bytes end right after a line end", after_end, {"a.test"},
         {{3, kLoses, Text::kNoteCut, Text::kFixCut, {"1", "b.test", "1"}}}, 1},
        {"65,535 bytes end where only comments follow", comments, {"a.test"},
         {{2, kInforms, Text::kNoteCutNoZone, Text::kFixCutNoLoss, {"2"}}}, 0},
    });
}

TEST(ReviewZoneList, TheFileAsAWhole)
{
    // "# 《x" in UTF-16: the low byte of 《 (U+300A) is an LF to the plug-in, and "0x" after it
    // reads as a zone.
    std::vector<unsigned> broken = {'#', ' ', 0x300A, 'x', '\r', '\n'};
    for (unsigned unit : Units("a.test\r\n"))
        broken.push_back(unit);
    RunCases({
        {"UTF-16 whose zones read right", Utf16(Units("a.test\r\nb.test\r\n")),
         {"a.test", "b.test"}, {{1, kInforms, Text::kNoteUtf16, Text::kFixSaveAnsi, {}}}, 0},
        {"UTF-16 whose remark turns into a zone", Utf16(broken), {"0x", "a.test"},
         {{1, kChanges, Text::kNoteUtf16Breaks, Text::kFixSaveAnsi, {"2", "0x, a.test"}}}, 1},
        // Notepad ends a line at a CR alone too; the plug-in's read keeps such a CR, whose
        // zero byte follows it, and ends no line there.
        {"UTF-16 with lone CRs, two lines to Notepad",
         Utf16(Units("bl.test\rbl2.test\r\n")), {"bl.testbl2.test"},
         {{1, kChanges, Text::kNoteUtf16Breaks, Text::kFixSaveAnsi, {"1", "bl.testbl2.test"}}},
         1},
        {"UTF-16 with a lone CR and an odd last byte", std::string("\xFF\xFE" "a\0\r\0\n", 7),
         {"a"}, {{1, kInforms, Text::kNoteUtf16, Text::kFixSaveAnsi, {}}}, 0},
        {"UTF-16 with CR line ends only, no LF byte", Utf16(Units("a.test\r")), {},
         {{1, kDrops, Text::kNoteUtf16ReadsNone, Text::kFixSaveAnsi, {}},
          {1, kDrops, Text::kNoteNoLineEnd, Text::kFixPressEnter, {"a.test"}}}, 1},
        {"UTF-16 without a last line end", Utf16(Units("a.test\r\nb.test")), {"a.test"},
         {{1, kInforms, Text::kNoteUtf16, Text::kFixSaveAnsi, {}},
          {2, kDrops, Text::kNoteNoLineEnd, Text::kFixPressEnter, {"b.test"}}}, 1},
        {"an empty file", "", {}, {{0, kDrops, Text::kNoteEmptyList, Text::kFixWriteZones, {}}},
         1},
        {"blank lines only", "\r\n  \r\n", {},
         {{0, kDrops, Text::kNoteEmptyList, Text::kFixWriteZones, {}}}, 1},
        {"every zone commented out, as the release's list comes",
         "# Spamhaus ZEN: see www.spamhaus.org.\n#\n#zen.example.org\n# bl.example.net\n", {},
         {{0, kDrops, Text::kNoteAllCommentedOut, Text::kFixRemoveHash,
           {"zen.example.org", "3"}}}, 1},
        {"comments only", "# nothing yet\n\n", {},
         {{0, kDrops, Text::kNoteNoZone, Text::kFixWriteZones, {}}}, 1},
        // A line that is neither a comment nor blank, though it yields nothing.
        {"a lone full-width number sign", "\xEF\xBC\x83\n", {},
         {{1, kInforms, Text::kNoteFullWidthHashNothing, Text::kFixAsciiHash, {}},
          {0, kDrops, Text::kNoteNoLineYieldsZone, Text::kFixWriteZones, {}}}, 1},
        {"a line of symbols cut by a 0x1A", "# c\n!\x1A\n", {},
         {{2, kInforms, Text::kNoteEndMarkNoZone, Text::kFixEndMarkNoLoss, {"1"}},
          {0, kDrops, Text::kNoteNoLineYieldsZone, Text::kFixWriteZones, {}}}, 1},
        {"a line of symbols past 65,535 bytes", "# " + std::string(65535, 'x') + "\n!!\n", {},
         {{1, kInforms, Text::kNoteCutNoZone, Text::kFixCutNoLoss, {"2"}},
          {0, kDrops, Text::kNoteNoLineYieldsZone, Text::kFixWriteZones, {}}}, 1},
        {"no zone because of a note: the note says it", "a.test # off\n", {},
         {{1, kDrops, Text::kNoteRemarkAfterZone, Text::kFixRemarkAfterZone, {"a.test"}}}, 1},
    });
}

TEST(DnsNameFault, Limits)
{
    const std::string label63(63, 'a');
    // Three labels of 63, three dots and a last label of 61 make 189 + 3 + 61 = 253 characters,
    // the longest name accepted.
    const std::string name253 =
        label63 + "." + label63 + "." + label63 + "." + std::string(61, 'a');
    EXPECT_EQ(DnsNameFault(label63 + ".test"), NameFault::kNone);
    EXPECT_EQ(DnsNameFault(name253), NameFault::kNone);
    // The last label grows to 62, still within the limit for a label, so only the total of 254 can
    // be at fault.
    EXPECT_EQ(DnsNameFault(name253 + "a"), NameFault::kLongName);
    EXPECT_EQ(DnsNameFault("test"), NameFault::kNone);
    // A single dot at the end is allowed for, but the second leaves an empty label between the
    // two.
    EXPECT_EQ(DnsNameFault("a.test.."), NameFault::kEmptyLabel);
}

TEST(MessageHeaderField, MessagesAndZoneLists)
{
    // Want is the name of the first header field, or empty when the file is not taken for a
    // message. Header lines must be followed by an empty line, and the "From " line that opens a
    // mailbox is passed over. Lines of the form "word: value" are not enough, even with an empty
    // line after them: a list of labelled zones has the same shape and must not be refused.
    const struct {
        const char* Label;
        std::string File;
        std::string Want;
    } cases[] = {
        {"a saved message", "Received: from a (a [192.0.2.1])\r\nSubject: hi\r\n\r\nbody\r\n",
         "Received"},
        {"folded header lines", "Received: from a\r\n\tby b\r\nFrom: c@d\r\n\r\n", "Received"},
        {"a mailbox file", "From a@b Thu Dec 24 10:00:00 2026\nReturn-Path: <a@b>\nTo: c\n\n",
         "Return-Path"},
        {"a long header", std::string("X-Spam: 1\n") + [] {
             // Eighty more header lines put the empty line about 1,600 bytes into the file, so a
             // test that looked only at the first few lines would miss it.
             std::string lines;
             for (int i = 0; i < 80; ++i)
                 lines += "Received: from a" + std::to_string(i) + "\r\n";
             return lines;
         }() + "\r\nbody\r\n", "X-Spam"},
        {"header lines with no empty line after them", "Received: from a\r\nSubject: hi\r\n", ""},
        {"a list of labelled zones, an empty line among them",
         "Spamhaus: zen.spamhaus.org\r\nSpamCop: bl.spamcop.net\r\n\r\n# more\r\n", ""},
        {"a zone list", "# lists\r\nbl.example.org\r\n", ""},
        {"a remark with a colon, then zones", "Lists: ours\nbl.example.org\n", ""},
        {"zones with their answer codes", "zen.example.org: 127.0.0.2\nbl.test: x\n", ""},
        {"one header line", "Subject: hi\n", ""},
        {"an empty file", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageHeaderField(c.File), c.Want) << c.Label;
}

}  // namespace
