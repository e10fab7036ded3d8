// Tests of a list's reason made fit for a console: controls out, cut on a character.
#include "try/findings/list_reason.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnok_try;

namespace {

TEST(ListReason, CleanReason)
{
    const std::string longer(250, 'x');
    const struct {
        const char* label;
        std::string text;
        std::size_t max;
        std::string want;
    } cases[] = {
        {"plain", "Listed, see http://x/127.0.0.2", 200, "Listed, see http://x/127.0.0.2"},
        {"an escape sequence", "Listed \x1b[2J\x1b]0;pwned\x07 here", 200,
         "Listed [2J]0;pwned here"},
        {"line ends, tab, DEL", "a\r\nb\tc\x7f" "d", 200, "abcd"},
        {"a C1 control (CSI as UTF-8)", "a\xc2\x9b" "31mb", 200, "a31mb"},
        {"a raw C1 byte", "a\x9b" "31mb", 200, "a31mb"},
        {"UTF-8 kept", "登録 \xc2\xa0ok", 200, "登録 \xc2\xa0ok"},
        {"an overlong NUL", "a\xc0\x80" "b", 200, "ab"},
        {"a cut UTF-8 character at the end", "ab\xe7\x99", 200, "ab"},
        {"bounded", longer, 200, std::string(200, 'x')},
        {"bounded, no character split", "ab登録", 4, "ab"},
        {"bounded after what is removed", "\x1b\x1b\x1b" "abc", 3, "abc"},
        {"the bound a list's reason is shown with", longer, kReasonBytes, std::string(200, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanReason(c.text, c.max), c.want) << c.label;
}

}  // namespace
