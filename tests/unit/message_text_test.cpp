// Tests of the message text as varnok-try hands it over and reads it back: LF made CR LF,
// where the plug-in's scan stops, the addresses it checks.
#include "engine/findings/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

using namespace varnok_engine;
using varnok_test::Show;

namespace {

TEST(MessageText, ToCrLf)
{
    const struct {
        const char* label;
        std::string text, want;
        std::size_t bare_lf;
    } cases[] = {
        {"bare LF lines", "a\nb\n\nbody\n", "a\r\nb\r\n\r\nbody\r\n", 4},
        {"CR LF lines unchanged", "a\r\nb\r\n", "a\r\nb\r\n", 0},
        {"mixed: only the bare LF", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n", 1},
        {"an LF first", "\nx", "\r\nx", 1},
        {"a lone CR unchanged", "a\rb\r", "a\rb\r", 0},
        {"CR CR LF: the LF has its CR", "a\r\r\n", "a\r\r\n", 0},
        {"LF LF", "\n\n", "\r\n\r\n", 2},
        {"empty", "", "", 0},
        {"NUL kept", std::string("a\0\n", 3), std::string("a\0\r\n", 4), 1},
    };
    for (const auto& c : cases) {
        std::size_t bare_lf = 99;
        EXPECT_EQ(Show(ToCrLf(c.text, bare_lf)), Show(c.want)) << c.label;
        EXPECT_EQ(bare_lf, c.bare_lf) << c.label;
    }
}

TEST(MessageText, HeaderEnd)
{
    const struct {
        const char* label;
        std::string text;
        HeaderEndKind kind;
        int line;
    } cases[] = {
        {"two header lines", "A: 1\r\nB: 2\r\n\r\nbody\r\n\r\n", HeaderEndKind::kEmptyLine, 2},
        {"an empty first line", "\r\n\r\nx", HeaderEndKind::kEmptyLine, 1},
        {"bare LF: none found", "A: 1\nB: 2\n\nbody\n", HeaderEndKind::kNone, 0},
        {"CR LF CR CR LF is no end", "A\r\n\r\r\nB\r\n", HeaderEndKind::kNone, 0},
        // The CR that breaks CR LF CR starts no new run, as in the plug-in's scan: a search
        // for the four bytes would end the header at line 1 and leave B unread.
        {"CR LF CR CR LF CR LF is no end", "A\r\n\r\r\n\r\nB", HeaderEndKind::kNone, 0},
        {"the end after that run", "A\r\n\r\r\n\r\nB\r\n\r\n", HeaderEndKind::kEmptyLine, 4},
        {"a NUL before the end", std::string("A\r\nB\0\r\n\r\n", 9), HeaderEndKind::kNul, 2},
        {"a NUL after the end", std::string("A\r\n\r\n\0", 6), HeaderEndKind::kEmptyLine, 1},
        {"empty", "", HeaderEndKind::kNone, 0},
    };
    for (const auto& c : cases) {
        const HeaderEnd end = FindHeaderEnd(c.text);
        EXPECT_EQ(static_cast<int>(end.Kind), static_cast<int>(c.kind)) << c.label;
        EXPECT_EQ(end.Line, c.line) << c.label;
    }
}

TEST(MessageText, CheckedAddresses)
{
    const std::vector<CheckedAddress> got = CheckedAddresses(
        "Received: [10.20.30.40] 192.0.2.1\r\nX: 010.20.30.40 10.20.30.40 1.2.3.4\r\n\r\n"
        "9.9.9.99 \r\n");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].Token, "10.20.30.40");
    EXPECT_EQ(got[0].Value, 0x0A141E28u);
    EXPECT_EQ(got[0].Count, 2);
    EXPECT_EQ(got[1].Token, "192.0.2.1");
    EXPECT_EQ(got[1].Value, 0xC0000201u);
    EXPECT_EQ(got[1].Count, 1);
    EXPECT_EQ(got[2].Token, "010.20.30.40");   // leading zeros decimal: the same numbers
    EXPECT_EQ(got[2].Value, 0x0A141E28u);
    EXPECT_TRUE(CheckedAddresses("").empty());
}

TEST(MessageText, SkippedAddresses)
{
    // label, the message, the addresses the plug-in never asks ("s" short, "6" IPv6, with
    // their count when more than one)
    const struct {
        const char* label;
        const char* text;
        const char* want;
    } cases[] = {
        {"seven characters, bracketed and bare",
         "Received: from a ([1.2.3.4]) by b\r\nX-Originating-IP: [8.8.8.8]\r\n"
         "Received: from c (9.9.9.9)\r\n\r\n",
         "s1.2.3.4 s8.8.8.8 s9.9.9.9"},
        {"eight characters are checked", "Received: [1.2.3.44] 10.2.3.4\r\n\r\n", ""},
        {"a trailing dot makes eight", "Received: 1.2.3.4.\r\n\r\n", ""},
        {"counted", "Received: 1.2.3.4\r\nReceived: 1.2.3.4\r\n\r\n", "s1.2.3.4*2"},
        {"in the body: the scan never reads it", "Subject: x\r\n\r\nReceived: 1.2.3.4\r\n",
         ""},
        {"after a NUL: the text ends there", "Subject: x\0 1.2.3.4\r\n", ""},
        {"a token cut at its 16th character leaves a short one",
         "X: 123456789012345.1.2.3.4\r\n\r\n", "s1.2.3.4"},
        {"no address in seven characters", "Date: 1.2.3 1234567\r\n\r\n", ""},
        {"IPv6, as Received lines write it",
         "Received: from a ([2001:db8::25]) by b\r\n"
         "Received: from c ([IPv6:2001:db8:0:0:1:2:3:4]) by d\r\n\r\n",
         "62001:db8::25 62001:db8:0:0:1:2:3:4"},
        {"IPv6 at a sentence's end", "X: fe80::1.\r\n\r\n", "6fe80::1"},
        {"a time, a word with two colons, hex in a word",
         "Date: Tue, 1 Jan 2026 12:34:56 +0900\r\nSubject: a::b x2001:db8::1\r\n\r\n", ""},
        {"both kinds", "Received: [1.2.3.4] [::1]\r\n\r\n", "s1.2.3.4 6::1"},
    };
    for (const auto& c : cases) {
        std::string got;
        for (const SkippedAddress& address : SkippedAddresses(c.text)) {
            got += (got.empty() ? "" : " ") +
                   std::string(address.Why == SkipReason::kShort ? "s" : "6") + address.Written;
            if (address.Count > 1)
                got += "*" + std::to_string(address.Count);
            // The product's own scan agrees: it hands over no token of a skipped address.
            for (const CheckedAddress& checked : CheckedAddresses(c.text))
                EXPECT_NE(checked.Token, address.Written) << c.label;
        }
        EXPECT_EQ(got, c.want) << c.label;
    }
}

}  // namespace
