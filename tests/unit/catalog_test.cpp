// varnok-try's message catalog: each text in both languages with the same placeholders, the
// filling of placeholders, Japanese lines broken only between phrases, the help on one screen.
#include "engine/findings/catalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "console/console_lines.h"
#include "engine/findings/utf8.h"

namespace {

using varnok_console::Columns;
using varnok_engine::Language;
using varnok_engine::Message;
using varnok_engine::Template;
using varnok_engine::Text;

// The numbers of the placeholders a template holds ("{1}", "{2:line|lines}"), "{{" skipped.
std::multiset<char> Placeholders(const std::string& form)
{
    std::multiset<char> numbers;
    for (std::size_t i = 0; i + 1 < form.size(); ++i) {
        if (form[i] == '{' && form[i + 1] == '{')
            ++i;
        else if (form[i] == '{' && form[i + 1] >= '1' && form[i + 1] <= '9')
            numbers.insert(form[i + 1]);
    }
    return numbers;
}

TEST(Catalog, EveryTextInBothLanguagesWithTheSamePlaceholders)
{
    for (int index = 0; index < static_cast<int>(Text::Id::kCount); ++index) {
        const Text text(static_cast<Text::Id>(index));
        const std::string english = Template(Language::kEnglish, text);
        const std::string japanese = Template(Language::kJapanese, text);
        EXPECT_FALSE(english.empty()) << "text " << index << " has no English";
        EXPECT_FALSE(japanese.empty()) << "text " << index << " has no Japanese";
        // Each argument appears in both: a count or a name is never lost in one language.
        const std::multiset<char> got = Placeholders(japanese), want = Placeholders(english);
        EXPECT_EQ(std::set<char>(got.begin(), got.end()), std::set<char>(want.begin(), want.end()))
            << "text " << index << ": " << english << " / " << japanese;
    }
}

TEST(Catalog, FillsPlaceholders)
{
    struct Case {
        const char* Label;
        Text Form;
        std::vector<std::string> Arguments;
        const char* Want;
    };
    const Case cases[] = {
        {"one argument", Text::kUsageUnknownOption, {"--x"}, "varnok-try: unknown option --x"},
        {"a count of one", Text::kCheckTook, {"0.4 ms", "1"},
         "  the check took 0.4 ms and made 1 lookup"},
        {"a count of more", Text::kCheckTook, {"2.00 s", "12"},
         "  the check took 2.00 s and made 12 lookups"},
        {"no placeholder", Text::kUsageHint, {"x"}, "run varnok-try --help to see how it is used"},
        // Only a text kept as a value can come without its arguments: the hole shows.
        {"argument missing", Text::kUsageUnknownOption, {}, "varnok-try: unknown option {1}"},
        {"count missing", Text::kCheckTook, {"2.00 s"},
         "  the check took 2.00 s and made {2:lookup|lookups}"},
        {"no text", Text(), {"x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(Language::kEnglish, varnok_engine::Said(c.Form, c.Arguments)), c.Want)
            << c.Label;
}

// A text's count of arguments, which the build holds each call to: its highest placeholder in
// either language.
TEST(Catalog, CountsEachTextsArguments)
{
    const struct {
        const char* Label;
        const char* Form;
        std::size_t Want;
    } cases[] = {
        {"none", "run varnok-try --help", 0},
        {"one", "unknown option {1}", 1},
        {"the highest, not the first", "{2:line|lines} in {1}", 2},
        {"a brace of its own", "{{1} is no placeholder", 0},
        {"a brace of its own before one", "{{{1}}", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(varnok_engine::HighestPlaceholder(c.Form), c.Want) << c.Label;
    static_assert(std::is_same_v<decltype(Text::kCheckTook), const varnok_engine::NamedText<2>>);
    static_assert(varnok_engine::PlaceholdersOf("{1}", "{1}{2}") == 2, "the more of two languages");
}

// The characters on either side of each line end in text, leading blanks skipped after it:
// (the last character before, the first after), as code points.
std::vector<std::pair<char32_t, char32_t>> LineEnds(const std::string& text)
{
    auto decode = [&](std::size_t at) {
        return varnok_engine::DecodeUtf8(text.data() + at, text.size() - at).Code;
    };
    std::vector<std::pair<char32_t, char32_t>> ends;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', end + 1)) {
        std::size_t before = end;
        while (before > 0 && (static_cast<unsigned char>(text[before - 1]) & 0xC0) == 0x80)
            --before;
        before = before > 0 ? before - 1 : end;
        std::size_t after = end + 1;
        while (after < text.size() && text[after] == ' ')
            ++after;
        ends.emplace_back(before < end ? decode(before) : 0,
                          after < text.size() ? decode(after) : 0);
    }
    return ends;
}

// A Japanese text breaks its lines only between whole sentences or rows: a console wraps a
// long line where it must, but a break written into a phrase splits it for every reader.
TEST(Catalog, JapaneseLinesAreWhole)
{
    const std::u32string ends_no_line = U"のをにはがでともへやて、";
    const std::u32string begins_no_line = U"をにはがでともへや、。）」";
    auto katakana = [](char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC; };
    // label, the slip seen in the characters around a line end, a sample that shows it
    const struct {
        const char* Label;
        std::function<bool(char32_t, char32_t)> Slip;
        const char* Sample;
    } cases[] = {
        {"a line ended by a particle or a comma",
         [&](char32_t before, char32_t) {
             return ends_no_line.find(before) != std::u32string::npos;
         },
         "公開の\n  リストには"},
        {"a line begun by a particle or a closing mark",
         [&](char32_t, char32_t after) {
             return begins_no_line.find(after) != std::u32string::npos;
         },
         "環境変数 TMP\nを"},
        {"a katakana word split",
         [&](char32_t before, char32_t after) { return katakana(before) && katakana(after); },
         "コード\nページ"},
    };
    for (const auto& c : cases) {
        bool caught = false;
        for (const auto& end : LineEnds(c.Sample))
            caught |= c.Slip(end.first, end.second);
        EXPECT_TRUE(caught) << c.Label << ": misses its own sample";
        for (int index = 0; index < static_cast<int>(Text::Id::kCount); ++index) {
            const std::string japanese = Template(Language::kJapanese, Text(static_cast<Text::Id>(index)));
            for (const auto& end : LineEnds(japanese))
                EXPECT_FALSE(c.Slip(end.first, end.second)) << c.Label << ": " << japanese;
        }
    }
}

// The help fits one console screen of 80 columns and 25 lines in both languages, measured
// with the console fitter's own width rule; a line of exactly 80 columns would wrap the
// cursor onto a blank line of its own, so 79 at most.
TEST(Catalog, HelpFitsOneScreen)
{
    for (const Language language : {Language::kEnglish, Language::kJapanese}) {
        const std::string help = Template(language, Text::kHelp);
        std::size_t lines = 0, start = 0;
        for (;;) {
            const std::size_t end = help.find('\n', start);
            const std::string line = help.substr(start, end - start);
            ++lines;
            EXPECT_LE(Columns(line), 79u) << line;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // The prompt that follows takes the 25th line.
        EXPECT_LE(lines, 24u) << "language " << static_cast<int>(language);
    }
}

}  // namespace
