// Tests of the zone list doctor's notes: for each awkward line, the note it gets (by line and
// a piece of its text) and the zones used, which must be the plug-in parser's zones.
#include "try/zone_list_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zones/zone_list_parse.h"
#include "show.h"

using varnok_test::Show;
using varnok_tools::DnsNameFault;
using varnok_tools::ReviewZoneList;
using varnok_tools::ZoneListReview;

namespace {

// Text mode as the plug-in's read has it: the first 65,535 bytes, CR LF as LF, 0x1A the end.
std::string Delivered(const std::string& file)
{
    std::string out;
    const std::string read = file.substr(0, varnok::kZoneListReadMax);
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i] == 0x1A)
            break;
        if (read[i] == '\r' && i + 1 < read.size() && read[i + 1] == '\n')
            continue;
        out += read[i];
    }
    return out;
}

struct Case {
    const char* label;
    std::string file;
    std::vector<std::string> zones;
    std::vector<std::pair<int, std::string>> notes;     // line, a piece of the note's text
};

TEST(ReviewZoneList, Lines)
{
    // The 65,535th byte falls inside "b.test".
    const std::string big = "a.test\n" + std::string(65535 - 10, '#') + "\nb.test\nc.test\n";
    const std::vector<Case> cases = {
        {"plain lines, comments and blank lines get no note",
         "# lists\r\n\r\na.test\r\n  b.test\t\r\n", {"a.test", "b.test"}, {}},
        {"a remark after a zone", "a.test  # first\nb.test\n", {"b.test"},
         {{1, "'#' after the zone a.test: a '#' makes the whole line a comment"}}},
        {"no line end on the last line", "a.test\nb.test", {"a.test"},
         {{2, "no line end: the last line counts only when it ends with a line end, so b.test"}}},
        {"a comment as the unterminated last line", "a.test\n# end", {"a.test"}, {}},
        {"two words joined", "bl one.test\n", {"blone.test"},
         {{1, "dropped: blanks; the zone read is blone.test"}}},
        {"a Shift-JIS remark without '#'", "zen.test \x83X\x83p\x83\x80\n", {"zen.testXp"},
         {{1, "dropped: blanks, bytes outside ASCII (bytes of non-ASCII characters were read as"
              " letters); the zone read is zen.testXp"}}},
        {"a Shift-JIS full-width blank: its second byte is '@'", "a.test\x81\x40\n", {"a.test"},
         {{1, "dropped: bytes outside ASCII; the zone read is a.test"}}},
        {"a full-width number sign, Shift-JIS", "a.test \x81\x94 x\n", {"a.testx"},
         {{1, "a full-width number sign is no comment"}, {1, "the zone read is a.testx"}}},
        {"a full-width number sign, UTF-8", "\xEF\xBC\x83 a.test\n", {"a.test"},
         {{1, "a full-width number sign is no comment"},
          {1, "dropped: blanks, bytes outside ASCII; the zone read is a.test"}}},
        {"a UTF-8 BOM", "\xEF\xBB\xBF" "a.test\n", {"a.test"}, {{1, "byte-order mark"}}},
        {"CR-only line ends", "a.test\rb.test\r", {},
         {{1, "a CR without LF"}, {1, "no line end"}}},
        {"punctuation dropped", "a!b.test,\n", {"ab.test"},
         {{1, "dropped: the characters !,; the zone read is ab.test"}}},
        {"a line of symbols only", "!!!\n", {}, {{1, "nothing is left, the line yields no zone"}}},
        {"no DNS name", ".a.test\na..test\na.test.\n" + std::string(64, 'x') + ".test\n",
         {".a.test", "a..test", "a.test.", std::string(64, 'x') + ".test"},
         {{1, "begins with a dot"}, {2, "an empty label"}, {3, "ends with a dot"},
          {4, "a label of over 63"}}},
        {"a zone listed twice", "a.test\nb.test\na.test\n", {"a.test", "b.test", "a.test"},
         {{3, "a.test is listed again (first on line 1): the plug-in asks it twice"}}},
        {"0x1A ends the data", "a.test\nb.te\x1Ast\nc.test\n", {"a.test"},
         {{2, "a byte 0x1A (an end-of-file mark) ends what the plug-in reads: the rest of this"
              " line and the 1 line after it are not read"}}},
        {"bytes past 65,535", big, {"a.test"},
         {{3, "reads only the first 65,535 bytes of the file: this line and the 1 line after"}}},
        {"bytes past 65,535, cut right after a line end",
         "a.test\n" + std::string(65535 - 8, '#') + "\nb.test\n", {"a.test"},
         {{3, "reads only the first 65,535 bytes"}}},
    };
    for (const Case& c : cases) {
        const std::string delivered = Delivered(c.file);
        const ZoneListReview review = ReviewZoneList(delivered, c.file);
        std::vector<std::string> zones;
        for (const auto& used : review.Zones)
            zones.push_back(used.Zone);
        EXPECT_EQ(zones, varnok::ParseZoneList(delivered.data(), delivered.size()))
            << c.label << ": the doctor's zones are not the parser's";
        EXPECT_EQ(zones, c.zones) << c.label << ": zones " << Show(zones);
        std::string got;
        for (const auto& note : review.Notes)
            got += "line " + std::to_string(note.Line) + ": " + note.Text + "\n";
        EXPECT_EQ(review.Notes.size(), c.notes.size()) << c.label << ": notes\n" << got;
        for (std::size_t i = 0; i < c.notes.size() && i < review.Notes.size(); ++i) {
            EXPECT_EQ(review.Notes[i].Line, c.notes[i].first) << c.label << ": notes\n" << got;
            EXPECT_NE(review.Notes[i].Text.find(c.notes[i].second), std::string::npos)
                << c.label << ": note " << i << " lacks \"" << c.notes[i].second << "\"\n" << got;
        }
    }
}

TEST(DnsNameFault, Limits)
{
    const std::string label63(63, 'a');
    const std::string name253 =
        label63 + "." + label63 + "." + label63 + "." + std::string(61, 'a');
    EXPECT_EQ(DnsNameFault(label63 + ".test"), "");
    EXPECT_EQ(DnsNameFault(name253), "");
    EXPECT_EQ(DnsNameFault(name253 + "a"), "a name of over 253 characters");
    EXPECT_EQ(DnsNameFault("test"), "");
}

}  // namespace
