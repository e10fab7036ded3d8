// Tests of the message text as varnok-try hands it over and reads it back: LF made CR LF,
// where the plug-in's scan stops, the addresses it checks, the kind of a would-be DLL.
#include "try/findings/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "try/findings/module_file.h"

using namespace varnok_try;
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

std::string Pe(std::uint16_t machine, std::uint16_t characteristics, std::uint16_t magic)
{
    std::string head(512, '\0');
    head[0] = 'M';
    head[1] = 'Z';
    head[0x3C] = static_cast<char>(0x80);
    head.replace(0x80, 4, std::string("PE\0\0", 4));
    auto put = [&](std::size_t at, std::uint16_t value) {
        head[at] = static_cast<char>(value & 0xFF);
        head[at + 1] = static_cast<char>(value >> 8);
    };
    put(0x84, machine);
    put(0x80 + 22, characteristics);
    put(0x80 + 24, magic);
    return head;
}

TEST(ModuleFile, Kinds)
{
    const struct {
        const char* label;
        std::string head;
        ModuleKind want;
    } cases[] = {
        {"a 32-bit DLL", Pe(0x14C, 0x2102, 0x10B), ModuleKind::kWin32Dll},
        {"a 64-bit DLL", Pe(0x8664, 0x2022, 0x20B), ModuleKind::kWin64Dll},
        {"an ARM64 DLL", Pe(0xAA64, 0x2022, 0x20B), ModuleKind::kWin64Dll},
        {"a 32-bit program", Pe(0x14C, 0x0102, 0x10B), ModuleKind::kProgram},
        {"another processor", Pe(0x1C4, 0x2102, 0x10B), ModuleKind::kOtherMachine},
        {"a message", "Received: from a\r\nSubject: \x82\xA0\r\n\r\nbody\r\n", ModuleKind::kText},
        {"MZ without PE", "MZ" + std::string(100, '\0'), ModuleKind::kNotModule},
        {"a PE offset past the bytes", "MZ" + std::string(58, 'x') + "\xFF\xFF\xFF\x7F",
         ModuleKind::kNotModule},
        {"empty", "", ModuleKind::kNotModule},
        {"binary", std::string("\x01\x02\x03", 3), ModuleKind::kNotModule},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(ExamineModuleFile(c.head)), static_cast<int>(c.want)) << c.label;
}

}  // namespace
