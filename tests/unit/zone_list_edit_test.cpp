// Tests of the window's zone list editing: which lines become rows, which names are refused as
// typed, and the exact bytes a save writes (lines not changed kept byte for byte, an
// unterminated last line too, the window's lines in CR LF, zones added where the plug-in reads
// them), each save read back by the plug-in's own reader.
#include "window/zone_list_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "show.h"
#include "engine/jobs/zone_list_input.h"

using namespace varnok_window;
using varnok_test::Show;
using varnok_engine::Text;

namespace {

ZoneListEdit Read(const std::string& file)
{
    return EditOf(file, varnok_engine::ReviewZoneList(varnok_engine::DeliveredOf(file), file));
}

// Gives a reference into the edit, so an assignment such as RowOf(e, "b.test").On = false changes
// the list that is saved afterwards. The first row of that name is taken.
ZoneRow& RowOf(ZoneListEdit& edit, const std::string& zone)
{
    for (ZoneRow& row : edit.Rows) {
        if (row.Zone == zone)
            return row;
    }
    // Marks the test as failed without stopping it, as a function that returns a value cannot use
    // ASSERT. The static row gives the caller something valid to refer to; changes made to it
    // reach no list.
    ADD_FAILURE() << "no row " << zone;
    static ZoneRow none;
    return none;
}

// The rows a file gives, written "+zone@line" (on) and "-zone@line" (off); offered starter
// zones are left out.
std::vector<std::string> RowsOf(const std::string& file)
{
    std::vector<std::string> rows;
    for (const ZoneRow& row : Read(file).Rows) {
        // Lines count from 1, and 0 marks a starter zone that stands in no line. "# zones"
        // followed by "bl.test" therefore gives "+bl.test@2".
        if (row.Line > 0)
            rows.push_back((row.On ? "+" : "-") + row.Zone + "@" + std::to_string(row.Line));
    }
    return rows;
}

TEST(ZoneListEdit, RowsOfAFile)
{
    // The row with "\x1A#b.test" relies on '#' not being a hexadecimal digit: the escape ends
    // after 1A. A name starting with a to f placed directly behind it would be swallowed into the
    // escape.
    const struct {
        const char* Label;
        std::string File;
        std::vector<std::string> Rows;
    } cases[] = {
        {"zones in use and switched off",
         "# zones\r\nbl.test\r\n#bl2.test\r\n#  b.test\r\n", {"+bl.test@2", "-bl2.test@3", "-b.test@4"}},
        {"a remark is no zone", "# README-ja.txt explains this\r\n# one zone a line\r\n", {}},
        {"LF alone", "a.test\nb.test\n", {"+a.test@1", "+b.test@2"}},
        {"an unterminated last zone is read as off", "a.test\r\nb.test", {"+a.test@1", "-b.test@2"}},
        {"a zone the plug-in reads oddly is its zone",
         "zen.spamhaus.org # mine\r\nbl .test\r\n", {"+bl.test@2"}},
        {"nothing after the end mark", "a.test\r\n\x1A#b.test\r\n", {"+a.test@1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsOf(c.File), c.Rows) << c.Label;
}

TEST(ZoneListEdit, StarterZonesAreTheShippedListsZones)
{
    // Opened in binary mode so that CR LF reaches the reader as it stands in the file;
    // VARNOK_SOURCE_DIR has to be a string defined by the build.
    std::ifstream shipped(std::string(VARNOK_SOURCE_DIR) + "/packaging/varnok.rbl",
                          std::ios::binary);
    std::ostringstream bytes;
    bytes << shipped.rdbuf();
    std::vector<std::string> offered;
    // In the shipped list every zone must be switched off, so a fresh installation asks no
    // blacklist until the user chooses one.
    for (const ZoneRow& row : Read(bytes.str()).Rows) {
        EXPECT_FALSE(row.On) << row.Zone;
        offered.push_back(row.Zone);
    }
    std::vector<std::string> starters;
    for (const StarterZone& starter : StarterZones())
        starters.push_back(starter.Zone);
    // The order counts as well as the names: a zone added to or moved in the shipped list needs
    // the same change in StarterZones().
    EXPECT_EQ(offered, starters);
    // A list without them gets them offered, switched off, in no line of the file.
    const ZoneListEdit empty = Read("");
    ASSERT_EQ(empty.Rows.size(), starters.size());
    for (const ZoneRow& row : empty.Rows)
        EXPECT_TRUE(!row.On && row.Line == 0) << row.Zone;
}

TEST(ZoneListEdit, SavedBytes)
{
    const struct {
        const char* Label;
        std::string File;
        std::function<void(ZoneListEdit&)> Change;
        std::string Saved;
    } cases[] = {
        {"nothing changed, a BOM and a Japanese remark kept",
         "\xEF\xBB\xBF# \xE3\x83\xA1\xE3\x83\xA2\r\nbl.test\r\n", [](ZoneListEdit&) {},
         "\xEF\xBB\xBF# \xE3\x83\xA1\xE3\x83\xA2\r\nbl.test\r\n"},
        {"switched on", "# c\r\n#bl.test\r\nb.test\r\n",
         [](ZoneListEdit& e) { RowOf(e, "bl.test").On = true; }, "# c\r\nbl.test\r\nb.test\r\n"},
        {"switched off, an LF line kept as it is", "a.test\nb.test\n",
         [](ZoneListEdit& e) { RowOf(e, "b.test").On = false; }, "a.test\n#b.test\r\n"},
        {"switched off and on again: the line kept", "a.test  \r\n",
         [](ZoneListEdit& e) { RowOf(e, "a.test").On = false; RowOf(e, "a.test").On = true; },
         "a.test  \r\n"},
        {"a last line that ends in CR kept as it is", "a.test\r\n# end\r",
         [](ZoneListEdit&) {}, "a.test\r\n# end\r"},
        {"an unterminated zone left off kept as it is", "a.test\r\nb.test",
         [](ZoneListEdit&) {}, "a.test\r\nb.test"},
        {"an unterminated remark kept when another line changes", "bl.test\r\n# bl2.test",
         [](ZoneListEdit& e) { RowOf(e, "bl.test").On = false; }, "#bl.test\r\n# bl2.test"},
        {"added before an unterminated last line, which is not read", "bl.test\r\nlist",
         [](ZoneListEdit& e) { RowOf(e, "bl.spamcop.net").On = true; },
         "bl.test\r\nbl.spamcop.net\r\nlist"},
        {"added to a list of no zone before its end mark", "# my zones\r\n\x1A",
         [](ZoneListEdit& e) { RowOf(e, "bl.spamcop.net").On = true; },
         "# my zones\r\nbl.spamcop.net\r\n\x1A"},
        {"added before a list's only line, unterminated", "list",
         [](ZoneListEdit& e) { AddZone(e, "c.test"); }, "c.test\r\nlist"},
        {"added first where after the remarks they would be past the read",
         "#" + std::string(65525, 'x') + "\r\n", [](ZoneListEdit& e) { AddZone(e, "c.test"); },
         "c.test\r\n#" + std::string(65525, 'x') + "\r\n"},
        {"a list longer than the read, its tail kept",
         "#a.test\r\n#" + std::string(65530, 'x') + "\r\nb.test\r\n",
         [](ZoneListEdit& e) { RowOf(e, "a.test").On = true; },
         "a.test\r\n#" + std::string(65530, 'x') + "\r\nb.test\r\n"},
        // The removed line brings c.test, whose CR is the last byte read, into the read:
        // after a.test the added c.test would be read twice; at the end, past the read, once.
        {"added past the read when a removed line brings the zone into it",
         "a.test\r\n#" + std::string(65508, 'x') + "\r\nbb.test\r\nc.test\r\n# end\r\n",
         [](ZoneListEdit& e) {
             RowOf(e, "bb.test").Removed = true;
             AddZone(e, "c.test");
         },
         "a.test\r\n#" + std::string(65508, 'x') + "\r\nc.test\r\n# end\r\nc.test\r\n"},
        {"an unterminated zone switched on", "a.test\r\nb.test",
         [](ZoneListEdit& e) { RowOf(e, "b.test").On = true; }, "a.test\r\nb.test\r\n"},
        {"added after the last zone line, before the remarks", "a.test\r\n# tail\r\n",
         [](ZoneListEdit& e) { AddZone(e, "c.test"); }, "a.test\r\nc.test\r\n# tail\r\n"},
        {"removed", "# c\r\na.test\r\nb.test\r\n",
         [](ZoneListEdit& e) { RowOf(e, "a.test").Removed = true; }, "# c\r\nb.test\r\n"},
        {"a starter zone into a new list", "",
         [](ZoneListEdit& e) { RowOf(e, "bl.spamcop.net").On = true; }, "bl.spamcop.net\r\n"},
        {"a starter zone left off is not written", "a.test\r\n", [](ZoneListEdit&) {},
         "a.test\r\n"},
    };
    for (const auto& c : cases) {
        ZoneListEdit edit = Read(c.File);
        c.Change(edit);
        std::optional<Refusal> refusal;
        const std::string saved = SavedBytes(edit, refusal);
        EXPECT_FALSE(refusal) << c.Label;
        EXPECT_EQ(Show(saved), Show(c.Saved)) << c.Label;
        EXPECT_EQ(Changed(edit), c.Saved != c.File) << c.Label;
        // The plug-in reads the zones the window shows.
        std::vector<std::string> read;
        for (const auto& used : varnok_engine::ReviewZoneList(varnok_engine::DeliveredOf(saved),
                                                           saved).Zones)
            read.push_back(used.Zone);
        EXPECT_EQ(read, ZonesShown(edit)) << c.Label;
    }
}

TEST(ZoneListEdit, SavesRefused)
{
    // A line removed that brings a zone past the end of the read into it, and a list grown
    // past what the plug-in reads.
    ZoneListEdit brought_in = Read("a.test\r\n#" + std::string(65520, 'x') + "\r\nb.test\r\n");
    RowOf(brought_in, "a.test").Removed = true;
    ZoneListEdit too_long = Read(std::string(65520, '#') + "\r\nb.test\r\n");
    AddZone(too_long, "a.test");
    const struct {
        const char* Label;
        ZoneListEdit Edit;
        Text Why;
    } cases[] = {
        {"a zone brought into the read", brought_in, Text::kWindowListNotAsShown},
        {"too long", too_long, Text::kWindowListTooLong},
    };
    for (const auto& c : cases) {
        std::optional<Refusal> refusal;
        EXPECT_EQ(SavedBytes(c.Edit, refusal), "") << c.Label;
        ASSERT_TRUE(refusal) << c.Label;
        EXPECT_EQ(refusal->What.Id, c.Why) << c.Label;
    }
}

TEST(ZoneListEdit, ZonesRefusedAsTyped)
{
    ZoneListEdit edit = Read("bl.test\r\n#bl2.test\r\n");
    const struct {
        std::string Typed;
        std::optional<Text> Why;
    } cases[] = {
        {"zen.spamhaus.org", std::nullopt},
        {"  zen.spamhaus.org\t", std::nullopt},         // blanks at the ends are dropped
        {"psbl.surriel.com\xE3\x80\x80", std::nullopt},  // full-width ones too (an IME left on)
        {"\xE3\x80\x80 \xE3\x80\x80", Text::kWindowZoneEmpty},
        {"bl2.test", std::nullopt},                     // switched off: switched on instead
        {"bl.test", Text::kWindowZoneInList},
        {"", Text::kWindowZoneEmpty},
        {"\xEF\xBD\x9A\xEF\xBD\x85\xEF\xBD\x8E.spamhaus.org", Text::kNoteFullWidthName},
        {"http://zen.spamhaus.org/", Text::kNoteUrl},
        {"127.0.0.2", Text::kNoteAddress},
        {"zen.spamhaus.org # mine", Text::kWindowZoneWithRemark},    // the box has no lines
        {"zen .spamhaus.org", Text::kNoteBlanksInside},
        {"localhost", Text::kWindowZoneNotAName},
    };
    for (const auto& c : cases) {
        const std::optional<Refusal> refusal = RefusalOfZone(edit, c.Typed);
        ASSERT_EQ(refusal.has_value(), c.Why.has_value()) << Show(c.Typed);
        if (refusal) {
            EXPECT_EQ(Template(varnok_engine::Language::kEnglish, refusal->What.Id),
                      std::string(Template(varnok_engine::Language::kEnglish, *c.Why)))
                << Show(c.Typed);
        }
    }
    AddZone(edit, "bl2.test");
    EXPECT_TRUE(RowOf(edit, "bl2.test").On);
    AddZone(edit, "\xE3\x80\x80psbl.surriel.com\xE3\x80\x80");
    EXPECT_EQ(ZonesShown(edit),
              (std::vector<std::string>{"bl.test", "bl2.test", "psbl.surriel.com"}));
}

// Switching off the zones a comparison advises against: only those that are on, never a
// zone removed (which Save would bring back as a '#' line) or one not named.
TEST(ZoneListEdit, SwitchOffTouchesOnlyTheZonesNamedThatAreOn)
{
    ZoneListEdit edit = Read("bl.test\r\nbl2.test\r\n#zen.spamhaus.org\r\nnotest.test\r\n");
    RowOf(edit, "notest.test").Removed = true;
    const std::vector<std::string> off =
        SwitchOff(edit, {"bl2.test", "zen.spamhaus.org", "notest.test", "gone.test"});
    EXPECT_EQ(off, std::vector<std::string>{"bl2.test"});
    EXPECT_EQ(ZonesShown(edit), std::vector<std::string>{"bl.test"});
    EXPECT_TRUE(RowOf(edit, "notest.test").On);
}

// The fixes that name a varnok-try command or Notepad are the window's own; the rest stay.
TEST(ZoneListEdit, FixesInTheWindowsWords)
{
    const struct {
        Text Fix;
        std::vector<std::string> Arguments;
        Text Want;
        std::vector<std::string> WantArguments;
    } cases[] = {
        {Text::kFixAddress, {"127.0.0.2", "2.0.0.127"}, Text::kWindowFixAddress, {"127.0.0.2"}},
        {Text::kFixRemoveHash, {"bl.test", "3"}, Text::kWindowFixTick, {}},
        {Text::kFixLine, {"1", "x"}, Text::kFixLine, {"1", "x"}},
    };
    for (const auto& c : cases) {
        const varnok_engine::LineNote note{1, varnok_engine::NoteKind::kInforms,
                                           Text(Text::kNoteAddress), c.Fix, c.Arguments};
        const varnok_engine::Said fix = WindowFix(note);
        EXPECT_EQ(fix.Id, c.Want) << Template(varnok_engine::Language::kEnglish, c.Fix);
        EXPECT_EQ(fix.Arguments, c.WantArguments);
    }
}

}  // namespace
