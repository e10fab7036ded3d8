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
        {"one argument", Text::kUsageError, {"unknown option --x"}, "varnok-try: unknown option --x"},
        {"argument missing", Text::kUsageError, {}, "varnok-try: "},
        {"no placeholder", Text::kUsageHint, {"x"}, "run varnok-try --help to see how it is used"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Message(Language::kEnglish, c.Form, c.Arguments), c.Want) << c.Label;
}

}  // namespace
