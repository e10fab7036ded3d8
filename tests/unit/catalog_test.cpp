// varnok-try's message catalog: each text in both languages with the same placeholders, and
// the filling of placeholders.
#include "try/catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using varnok_try::Language;
using varnok_try::Message;
using varnok_try::Template;
using varnok_try::Text;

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
    for (int index = 0; index < static_cast<int>(Text::kCount); ++index) {
        const Text text = static_cast<Text>(index);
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
        {"argument missing", Text::kUsageUnknownOption, {}, "varnok-try: unknown option "},
        {"a count of one", Text::kCheckTook, {"0.4 ms", "1"},
         "  the check took 0.4 ms and made 1 lookup"},
        {"a count of more", Text::kCheckTook, {"2.00 s", "12"},
         "  the check took 2.00 s and made 12 lookups"},
        {"no placeholder", Text::kUsageHint, {"x"}, "run varnok-try --help to see how it is used"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(Language::kEnglish, c.Form, c.Arguments), c.Want) << c.Label;
}

// Columns a UTF-8 text takes at a console: two for a full-width (East Asian wide) character,
// one for any other.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                          (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                          (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                          (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x20000;
        columns += wide ? 2 : 1;
        i += static_cast<std::size_t>(length);
    }
    return columns;
}

TEST(Catalog, ColumnsCountFullWidthTwice)
{
    EXPECT_EQ(Columns("varnok-try"), 10u);
    EXPECT_EQ(Columns("ゾーン"), 6u);
    EXPECT_EQ(Columns("IP アドレス（既定）"), 19u);
}

// The help fits one console screen of 80 columns and 25 lines in both languages; a line of
// exactly 80 columns would wrap the cursor onto a blank line of its own, so 79 at most.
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
