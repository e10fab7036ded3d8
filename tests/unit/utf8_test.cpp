// Tests of the one UTF-8 reading varnok-try has: which bytes are well-formed characters and
// the code point each stands for. The rows past the first few are forms a loose check of lead
// and continuation bits lets through.
#include "engine/findings/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "show.h"

using varnok_test::Show;

namespace {

TEST(Utf8, WellFormedOnly)
{
    const struct {
        const char* label;
        std::string text;
        char32_t first_code;        // DecodeUtf8 of the text's start: its code point
        std::size_t first_length;   // and its length (also Utf8Length's)
        bool whole;                 // IsUtf8 of the whole text
    } cases[] = {
        {"ASCII", "a.test", U'a', 1, true},
        {"empty", "", 0, 0, true},
        {"two, three and four bytes", "\xc2\xa0\xe7\x99\xbb\xf0\x9f\x98\x80", 0xA0, 2, true},
        {"three bytes: a kanji", "\xe7\x99\xbb", 0x767B, 3, true},
        {"four bytes: beyond the first plane", "\xf0\xa0\xae\xb7", 0x20BB7, 4, true},
        {"the last code point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4, true},
        {"a continuation byte alone", "\x80", 0, 0, false},
        {"cut short at the end", "a\xe7\x99", U'a', 1, false},
        {"a lead byte before ASCII", "\xe7" "ab", 0, 0, false},
        {"an overlong NUL", "\xc0\x80", 0, 0, false},
        {"an overlong slash of three bytes", "\xe0\x80\xaf", 0, 0, false},
        {"an overlong of four bytes", "\xf0\x8f\xbf\xbf", 0, 0, false},
        {"a surrogate", "\xed\xa0\x80", 0, 0, false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0, false},
        {"a lead byte F5", "\xf5\x80\x80\x80", 0, 0, false},
        {"a lead byte F8", "\xf8\x88\x80\x80\x80", 0, 0, false},
        {"Shift_JIS", "\x82\xa0", 0, 0, false},
    };
    for (const auto& c : cases) {
        const varnok_engine::Utf8Char got = varnok_engine::DecodeUtf8(c.text.data(), c.text.size());
        EXPECT_EQ(static_cast<unsigned long>(got.Code), static_cast<unsigned long>(c.first_code))
            << c.label << ": " << Show(c.text);
        EXPECT_EQ(got.Length, c.first_length) << c.label << ": " << Show(c.text);
        EXPECT_EQ(varnok_engine::Utf8Length(c.text.data(), c.text.size()), c.first_length)
            << c.label << ": " << Show(c.text);
        EXPECT_EQ(varnok_engine::IsUtf8(c.text.data(), c.text.size()), c.whole)
            << c.label << ": " << Show(c.text);
    }
}

}  // namespace
