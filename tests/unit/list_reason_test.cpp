// Tests of a list's reason: its bytes decoded, then made fit for a console (controls out, cut
// on a character, and a cut text marked).
#include "engine/findings/list_reason.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnok_engine;

namespace {

// The expected texts are built from this copy, so a changed mark in the tested code fails the cut
// cases.
const std::string kCut = "...";                     // this test's own copy of the mark
const std::string kBad = "\xEF\xBF\xBD";            // U+FFFD

// Decoding is all or nothing. Bytes that are UTF-8 throughout come back unchanged; a single bad
// byte makes each byte from 0x80 up its own U+FFFD, while ASCII stays. So 登 (three bytes) followed
// by 0xFF gives four replacements, and the Shift_JIS byte 0x66 shows as "f".
TEST(ListReason, DecodeReason)
{
    const struct {
        const char* label;
        std::string bytes;
        std::string want;
    } cases[] = {
        {"ASCII", "Listed, see http://x/", "Listed, see http://x/"},
        {"Japanese in UTF-8", "迷惑メールの送信元として登録", "迷惑メールの送信元として登録"},
        {"Shift_JIS: each high byte one replacement, ASCII kept",
         "\x96\xC0\x98\x66 X", kBad + kBad + kBad + "f X"},
        {"Latin-1", "caf\xE9 ok", "caf" + kBad + " ok"},
        {"UTF-8 but for one byte: all read byte by byte", "登\xFF",
         kBad + kBad + kBad + kBad},
        {"a character cut short at the end", "ab\xE7\x99", "ab" + kBad + kBad},
        {"an overlong form is no UTF-8", "a\xC0\xAF", "a" + kBad + kBad},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReason(c.bytes), c.want) << c.label;
}

// Controls go first and the bound applies to what is left, so three ESC before "abc" still fit a
// bound of 3. Only the control bytes of an escape sequence go; its printable rest, such as "[2J",
// stays.
TEST(ListReason, CleanReason)
{
    const std::string longer(250, 'x');
    const struct {
        const char* label;
        // Some literals are split after a hex escape because the escape would otherwise take in a
        // following hex digit, as in "\x7f" "d".
        std::string text;
        // Counted in bytes, without the mark: "ab登録" at 4 is cut to "ab", since 登 would end at
        // byte 5.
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
        {"replacements kept", "a" + kBad + "b", 200, "a" + kBad + "b"},
        {"an overlong NUL", "a\xc0\x80" "b", 200, "ab"},
        {"cut, and marked", longer, 200, std::string(200, 'x') + kCut},
        {"exactly the bound is no cut", std::string(200, 'x'), 200, std::string(200, 'x')},
        {"cut on a character, not in it", "ab登録", 4, "ab" + kCut},
        {"controls past the bound cut nothing", "abc\x1b\x1b", 3, "abc"},
        {"bounded after what is removed", "\x1b\x1b\x1b" "abc", 3, "abc"},
        {"the bound a list's reason is shown with", longer, kReasonBytes,
         std::string(200, 'x') + kCut},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanReason(c.text, c.max), c.want) << c.label;
}

}  // namespace
