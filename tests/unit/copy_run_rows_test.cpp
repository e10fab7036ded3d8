// Tests of the rows the window's second run hands it: any field, with tabs, line ends and
// backslashes of its own, comes back as it was, and a row is always one line.
#include "window/copy_run_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnok_window;

namespace {

TEST(CopyRunRows, FieldsComeBackAsTheyWere)
{
    const struct {
        const char* label;
        std::vector<std::string> fields;
    } cases[] = {
        {"plain", {"hit", "Z:\\mail\\a.eml", "2.0.0.127.bl.test", "127.0.0.2"}},
        {"empty fields", {"message", "", ""}},
        {"a tab and line ends", {"note", "one\ttwo\r\nthree\n"}},
        {"backslashes before t and n", {"hit", "C:\\temp\\new\\t.eml", "\\"}},
        {"Japanese", {"note", "\xe3\x83\xa1\xe3\x83\xbc\xe3\x83\xab"}},
    };
    for (const auto& c : cases) {
        const std::string line = RowLine(c.fields);
        ASSERT_EQ(line.find('\n'), line.size() - 1) << c.label << ": " << line;
        EXPECT_EQ(RowFields(line.substr(0, line.size() - 1)), c.fields) << c.label;
    }
}

}  // namespace
