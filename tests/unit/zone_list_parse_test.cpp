// Tests of the zone list syntax over the bytes that reading the file delivered: line ends,
// comments, the characters kept and dropped, 0x1A, and every cut of a small list. The data is
// copied into an area of exactly its size, so a read past the end is caught.
#include "zones/zone_list_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

using varnok::ParseZoneList;
using varnok_test::Show;

namespace {

std::vector<std::string> Parse(const std::string& data)
{
    const std::vector<char> area(data.begin(), data.end());
    return ParseZoneList(area.data(), area.size());
}

struct Case {
    const char* label;
    std::string data;
    std::vector<std::string> want;
};

void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::vector<std::string> got = Parse(c.data);
        if (got != c.want)
            ADD_FAILURE() << c.label << ": parse of " << Show(c.data) << ": got " << Show(got)
                          << ", want " << Show(c.want);
    }
}

TEST(ParseZoneList, Lines)
{
    RunCases({
        {"LF line ends", "a.test\nb.test\n", {"a.test", "b.test"}},
        // Text-mode reading turns CR LF into LF; a CR that is left over is a dropped byte.
        {"CR LF line ends give the same names", "a.test\r\nb.test\r\n", {"a.test", "b.test"}},
        {"CR alone never ends a line", "a.test\rb.test\r", {}},
        {"an unterminated last line yields nothing", "a.test\nb.test", {"a.test"}},
        {"empty data", "", {}},
        {"blank lines only", "\n\n \t \n\r\n", {}},
        {"duplicates kept, in file order", "b.test\na.test\nb.test\n",
         {"b.test", "a.test", "b.test"}},
    });
}

TEST(ParseZoneList, Comments)
{
    RunCases({
        {"a comment line", "# lists\na.test\n", {"a.test"}},
        {"a name before the '#' goes too", "a.test # remark\nb.test\n", {"b.test"}},
        {"a '#' inside a name", "a.#test\n", {}},
        {"a '#' as the last byte of a line", "a.test#\n", {}},
        {"the comment ends with its line", "# x\n#\nb.test\n", {"b.test"}},
        {"a comment in the last, unterminated line", "a.test\n# x", {"a.test"}},
    });
}

TEST(ParseZoneList, Characters)
{
    RunCases({
        {"blanks and tabs around a name dropped", " \t a.test \t\n", {"a.test"}},
        {"two words joined", "bl one.test\n", {"blone.test"}},
        {"digits kept", "zen2.test\n127.0.0.2.bl\n", {"zen2.test", "127.0.0.2.bl"}},
        {"case kept", "Bl.Example.ORG\n", {"Bl.Example.ORG"}},
        {"dot, dash and underscore kept; other punctuation dropped",
         "a-b_c.d!\"$%&'()*+,/:;<=>?@[\\]^`{|}~\n", {"a-b_c.d"}},
        {"NUL and control bytes dropped", std::string("a\0b\x01" "c\x1F\x7F" "d\n", 9), {"abcd"}},
        {"a UTF-8 byte-order mark dropped", "\xEF\xBB\xBF" "a.test\n", {"a.test"}},
        {"bytes from 0x80 dropped", "a\x80\xC3\xA9\xFF" "b\n", {"ab"}},
        {"a line of dropped bytes only", "!!! ~\n\xFF\n", {}},
        {"odd dots kept", "..a..b.\n", {"..a..b."}},
    });
}

TEST(ParseZoneList, EndOfData)
{
    RunCases({
        {"0x1A ends the data, its line included", "a.test\nb.test\x1A\nc.test\n", {"a.test"}},
        {"0x1A at the start", "\x1A" "a.test\n", {}},
        {"0x1A right after a LF", "a.test\n\x1A" "b.test\n", {"a.test"}},
    });
}

TEST(ParseZoneList, LongLine)
{
    std::string name;
    while (name.size() < 6000)
        name += "abc-";
    const std::vector<std::string> got = Parse(" " + name + " \r\n");
    if (got.size() != 1 || got[0] != name)
        ADD_FAILURE() << "a line of " << name.size() << " name characters: got "
                      << got.size() << " entries, first of "
                      << (got.empty() ? 0 : got[0].size()) << " characters; want 1 of "
                      << name.size();
}

// Every cut of a small list: a name counts once its LF lies within the bytes delivered.
TEST(ParseZoneList, EveryTruncation)
{
    const std::string data = "a.test\n# c\n\n  B-2.test\r\n#x\nc_3.test\n";
    const struct {
        const char* name;
        std::size_t lf;
    } lines[] = {
        {"a.test", data.find('\n')},
        {"B-2.test", data.find("\r\n") + 1},
        {"c_3.test", data.size() - 1},
    };
    for (std::size_t n = 0; n <= data.size(); ++n) {
        std::vector<std::string> want;
        for (const auto& line : lines) {
            if (line.lf < n)
                want.push_back(line.name);
        }
        const std::vector<std::string> got = Parse(data.substr(0, n));
        if (got != want)
            ADD_FAILURE() << "first " << n << " bytes: got " << Show(got) << ", want "
                          << Show(want);
    }
}

}  // namespace
