// Tests of the zone list input's portable part: the --zone names as list bytes, read back by
// the plug-in's reader as given, and what a person is told of each kind of list.
#include "engine/jobs/zone_list_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "engine/findings/zone_list_review.h"

using namespace varnok_engine;
using varnok_test::Show;

namespace {

TEST(ZoneListInput, GivenZonesReadBackAsGiven)
{
    const std::vector<std::vector<std::string>> cases = {
        {}, {"bl.test"}, {"bl.test", "bl2.test", "bl.test"}};
    for (const auto& zones : cases) {
        const std::string file = GivenZoneList(zones);
        const std::string delivered = DeliveredOf(file);
        const ZoneListReview review = ReviewZoneList(delivered, file);
        std::vector<std::string> read;
        for (const ZoneInUse& used : review.Zones)
            read.push_back(used.Zone);
        EXPECT_EQ(read, zones) << Show(file);
        EXPECT_EQ(delivered.find('\r'), std::string::npos) << Show(delivered);
    }
    EXPECT_EQ(GivenZoneList({"a.test", "b.test"}), "a.test\r\nb.test\r\n");
}

TEST(ZoneListInput, DeliveredAsTheTextModeReadDelivers)
{
    const std::string long_list = std::string(65534, '#') + "\r\nx";
    const struct {
        const char* label;
        std::string file, want;
    } cases[] = {
        {"CR LF an LF", "a.test\r\nb.test\r\n", "a.test\nb.test\n"},
        {"a lone CR kept", "a.test\rb\n", "a.test\rb\n"},
        {"CR CR LF: the first CR kept", "a\r\r\n", "a\r\n"},
        {"0x1A ends the data", "a.test\n\x1A" "b.test\n", "a.test\n"},
        {"0x1A between CR and LF", "a\r\x1A\n", "a\r"},
        {"65,535 bytes at most, a CR last read kept", long_list, std::string(65534, '#') + "\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeliveredOf(c.file), c.want) << c.label;
}

// A note as its English template with its arguments and error: "no zone list: {1} does not
// exist. (Z:\\p\\varnok.rbl)", so that a failure shows which sentence it is.
std::string Shown(const Note& notice)
{
    // The template is taken with its placeholders unfilled and the arguments are listed after it,
    // so a wrong argument and a wrong sentence can be told apart.
    std::string out = Template(Language::kEnglish, notice.What.Id);
    out += " (";
    for (const std::string& argument : notice.What.Arguments)
        out += (argument == notice.What.Arguments.front() ? "" : ", ") + argument;
    out += ")";
    // The error code counts only when HasError is set; a note without an error must not show a
    // stray 0.
    if (notice.HasError)
        out += " error " + std::to_string(notice.Error);
    return out;
}

// Keeps order and count, so a missing, extra or swapped notice makes the lists differ.
std::vector<std::string> Shown(const std::vector<Note>& notices)
{
    std::vector<std::string> out;
    for (const Note& notice : notices)
        out.push_back(Shown(notice));
    return out;
}

TEST(ZoneListInput, Notices)
{
    const std::string path = "Z:\\p\\varnok.rbl";
    auto input = [&](ZoneListProblem problem, bool txt) {
        ZoneListInput made;
        made.Problem = problem;
        made.Path = path;
        made.Name = "varnok.rbl";
        made.TxtBeside = txt;
        return made;
    };
    ZoneListInput given;
    given.Given = true;
    ZoneListInput unreadable = input(ZoneListProblem::kCannotRead, false);
    unreadable.Error = 5;
    ZoneListInput twin = input(ZoneListProblem::kNone, false);
    twin.Name = "varnok.rbl.txt";
    twin.NamePlugInReads = "varnok.rbl";
    ZoneListInput message = input(ZoneListProblem::kMessage, false);
    message.HeaderField = "Received";

    const std::string txt = path + ".txt";
    const struct {
        const char* label;
        ZoneListInput input;
        std::vector<Note> want;
    } cases[] = {
        {"a list read", input(ZoneListProblem::kNone, false), {}},
        {"the --zone names", given, {}},
        {"a list with Notepad's .txt beside it", input(ZoneListProblem::kNone, true),
         {{{Text::kTxtBesideList, {txt, "varnok.rbl"}}}, {{Text::kShowExtensions, {}}}}},
        {"a list named as Notepad saves it", twin,
         {{{Text::kNamePlugInNeverReads, {"varnok.rbl.txt", "varnok.rbl"}}}}},
        {"no list beside the plug-in", input(ZoneListProblem::kMissing, false),
         {{{Text::kNoZoneList, {path}}}, {{Text::kNoZoneListWhy, {"Can't open RBL List File."}}}}},
        {"no list, Notepad's .txt instead", input(ZoneListProblem::kMissing, true),
         {{{Text::kNoZoneList, {path}}}, {{Text::kNotepadAddedTxt, {txt, "varnok.rbl"}}},
          {{Text::kShowExtensions, {}}}}},
        {"a named list missing: the name is what to check, .txt or not",
         input(ZoneListProblem::kMissingNamed, true), {{{Text::kNoZoneListNamed, {path}}}}},
        {"a folder", input(ZoneListProblem::kFolder, false), {{{Text::kZoneListIsFolder, {path}}}}},
        {"unreadable: Windows' error kept as its code", unreadable,
         {ErrorNote(Text::kCannotReadZoneList, {path}, 5)}},
        {"a saved message", message,
         {{{Text::kZoneListIsMessage, {path, "Received"}}},
          {{Text::kZoneListIsMessageFix, {path}}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(ZoneListNotices(c.input)), Shown(c.want)) << c.label;
}

TEST(ZoneListInput, NotepadTwinOf)
{
    // The twin is the name without its final ".txt", but only if the rest ends in ".rbl" in either
    // case and has something before it. "Varnok.RBL.TXT" gives "Varnok.RBL" with its capitals
    // kept, while ".rbl.txt" gives an empty string.
    const struct {
        const char* name;
        const char* want;
    } cases[] = {
        {"varnok.rbl.txt", "varnok.rbl"}, {"Varnok.RBL.TXT", "Varnok.RBL"},
        {"mine.rbl.txt", "mine.rbl"}, {"varnok.rbl", ""}, {"varnok.txt", ""},
        {"notes.rbl.txt.bak", ""}, {".rbl.txt", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotepadTwinOf(c.name), c.want) << c.name;
}

TEST(ZoneListInput, NoticesBesideAFileThatIsNoPlugIn)
{
    const std::string path = "Z:\\p\\varnok.rbl";
    auto input = [&](ZoneListProblem problem) {
        ZoneListInput made;
        made.Problem = problem;
        made.Path = path;
        made.Name = "varnok.rbl";
        return made;
    };
    const std::vector<Note> none;
    const std::vector<Note> missing_dll = {NoteOf(Text::kNoPlugIn, {"Z:\\p\\varnok.dll"})};
    // The plug-in's notices come first and the list's follow. A missing plug-in also changes the
    // list's part: kMissing gives kNoZoneListEither in place of the two notices it gives on its
    // own, and a list that was read gets a notice where it had none.
    const struct {
        const char* label;
        std::vector<Note> plug_in;
        ZoneListInput list;
        std::vector<Note> want;
    } cases[] = {
        {"a plug-in that may be one: the list's notices alone", none,
         input(ZoneListProblem::kNone), {}},
        {"no plug-in, a list beside it: used all the same", missing_dll,
         input(ZoneListProblem::kNone),
         {missing_dll[0], NoteOf(Text::kZoneListUsedAllTheSame)}},
        {"no plug-in and no list: no word of writing one there", missing_dll,
         input(ZoneListProblem::kMissing),
         {missing_dll[0], NoteOf(Text::kNoZoneListEither, {path})}},
        {"no plug-in, a named list missing: the name to check", missing_dll,
         input(ZoneListProblem::kMissingNamed),
         {missing_dll[0], NoteOf(Text::kNoZoneListNamed, {path})}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(InputNotices(c.plug_in, c.list)), Shown(c.want)) << c.label;
}

TEST(ZoneListInput, WhenThePlugInIsExamined)
{
    // The list beside the plug-in, or a plug-in the user named: its file is looked at first.
    EXPECT_TRUE(ExaminesPlugIn({{}, "", "C:\\v\\varnok.dll", false}));
    // The last value tells whether the user named the plug-in. When it is true the file is
    // examined whatever the list's source; when false, only if neither zones nor a list name were
    // given.
    EXPECT_TRUE(ExaminesPlugIn({{}, "my.rbl", "C:\\v\\varnok.dll", true}));
    EXPECT_TRUE(ExaminesPlugIn({{"bl.test"}, "", "C:\\v\\varnok.dll", true}));
    EXPECT_FALSE(ExaminesPlugIn({{}, "my.rbl", "C:\\v\\varnok.dll", false}));
    EXPECT_FALSE(ExaminesPlugIn({{"bl.test"}, "", "C:\\v\\varnok.dll", false}));
}

TEST(ZoneListInput, CommasInTheZoneNames)
{
    // The names as given, then each note as line, text and arguments.
    const struct {
        std::vector<std::string> names;
        std::vector<std::string> want;
    } cases[] = {
        {{"a.test,b.test"},
         {"1 kNoteZoneComma a.testb.test|a.test,b.test|--zone a.test --zone b.test"}},
        {{"bl.test", "a.test, b.test,"},
         {"2 kNoteZoneComma a.testb.test|a.test, b.test,|--zone a.test --zone b.test"}},
        {{"bl.test", "a.test;b.test"}, {"2 other a.testb.test|2"}},   // no comma: as it was
        // A line end in a name: the notes stand on the --zone they come from.
        {{"a.test\nb.test", "c.test,d.test"},
         {"1 kNoteZoneLineEnd a.test, b.test|2|--zone a.test --zone b.test",
          "2 kNoteZoneComma c.testd.test|c.test,d.test|--zone c.test --zone d.test"}},
        {{"a.test\nb.test,c.test", "a;b.test"},
         {"1 kNoteZoneLineEnd a.test, b.testc.test|2|--zone a.test --zone b.test --zone c.test",
          "2 other ab.test|;"}},
        {{"x.test", "\n", "a b.test"}, {"3 other ab.test"}},
    };
    for (const auto& c : cases) {
        const std::string file = GivenZoneList(c.names);
        ZoneListReview review = ReviewZoneList(DeliveredOf(file), file);
        NoteCommas(c.names, review);
        std::vector<std::string> got;
        for (const LineNote& note : review.Notes) {
            std::string arguments;
            for (const std::string& argument : note.Arguments)
                arguments += (arguments.empty() ? "" : "|") + argument;
            got.push_back(std::to_string(note.Line) + " " +
                          (note.What == Text::kNoteZoneComma      ? "kNoteZoneComma "
                           : note.What == Text::kNoteZoneLineEnd ? "kNoteZoneLineEnd "
                                                                 : "other ") +
                          arguments);
        }
        EXPECT_EQ(got, c.want) << Show(file);
        for (const LineNote& note : review.Notes)
            EXPECT_TRUE(NeedsAttention(note)) << Show(file);
        for (const ZoneInUse& used : review.Zones)
            EXPECT_TRUE(used.Line >= 1 && used.Line <= static_cast<int>(c.names.size()))
                << used.Zone << " on --zone " << used.Line << ": " << Show(file);
    }
}

}  // namespace
