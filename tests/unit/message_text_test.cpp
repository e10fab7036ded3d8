// Tests of the message text as varnok-try hands it over and reads it back: LF made CR LF,
// where the plug-in's scan stops, the addresses it checks, the kind of a would-be DLL.
#include "engine/findings/message_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"
#include "engine/findings/module_file.h"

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

// A PE image as small as it gets: the headers in the first 512 bytes (the PE header at 0x80,
// one section at 0x178), then the section, at relative address 0x1000, holding the export
// directory, the list of its names' addresses from 0x28, and the names from 0x100.
std::string Pe(std::uint16_t machine, std::uint16_t characteristics, std::uint16_t magic,
               const std::vector<std::string>& exports = {"BKC_OnStart"})
{
    std::string image(1024, '\0');
    auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            image[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    image[0] = 'M';
    image[1] = 'Z';
    put(0x3C, 0x80, 4);
    image.replace(0x80, 4, std::string("PE\0\0", 4));
    put(0x84, machine, 2);
    put(0x86, 1, 2);                    // one section
    put(0x94, 0xE0, 2);                 // the optional header's size
    put(0x80 + 22, characteristics, 2);
    put(0x80 + 24, magic, 2);
    put(0x98 + 92, 16, 4);              // data directories
    put(0x98 + 96, 0x1000, 4);          // the export table's address and size
    put(0x98 + 100, 0x200, 4);
    put(0x178 + 8, 0x200, 4);           // the section: its size, address, bytes, offset
    put(0x178 + 12, 0x1000, 4);
    put(0x178 + 16, 0x200, 4);
    put(0x178 + 20, 0x200, 4);
    put(0x200 + 24, static_cast<std::uint32_t>(exports.size()), 4);
    put(0x200 + 32, 0x1028, 4);
    std::size_t name = 0x100;
    for (std::size_t i = 0; i < exports.size(); ++i) {
        put(0x228 + 4 * i, static_cast<std::uint32_t>(0x1000 + name), 4);
        image.replace(0x200 + name, exports[i].size(), exports[i]);
        name += exports[i].size() + 1;
    }
    return image;
}

TEST(ModuleFile, Kinds)
{
    const struct {
        const char* label;
        std::string head;
        ModuleKind want;
    } cases[] = {
        {"a 32-bit DLL", Pe(0x14C, 0x2102, 0x10B), ModuleKind::kWin32Dll},
        {"a 32-bit DLL that exports no callback", Pe(0x14C, 0x2102, 0x10B, {"DllRegisterServer"}),
         ModuleKind::kNoPlugInExports},
        {"a 64-bit DLL", Pe(0x8664, 0x2022, 0x20B), ModuleKind::kWin64Dll},
        {"an ARM64 DLL", Pe(0xAA64, 0x2022, 0x20B), ModuleKind::kWin64Dll},
        {"a 32-bit program", Pe(0x14C, 0x0102, 0x10B), ModuleKind::kProgram},
        {"another processor", Pe(0x1C4, 0x2102, 0x10B), ModuleKind::kOtherMachine},
        {"a message", "Received: from a\r\nSubject: \x82\xA0\r\n\r\nbody\r\n", ModuleKind::kText},
        {"MZ without PE", "MZ" + std::string(100, '\0'), ModuleKind::kNotModule},
        {"a PE offset past the bytes", "MZ" + std::string(58, 'x') + "\xFF\xFF\xFF\x7F",
         ModuleKind::kNotModule},
        {"empty", "", ModuleKind::kEmpty},
        {"binary", std::string("\x01\x02\x03", 3), ModuleKind::kNotModule},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(ExamineModuleFile(c.head)), static_cast<int>(c.want)) << c.label;
}

TEST(ModuleFile, ExportTable)
{
    // label, the image, the names read ("unread" when the table cannot be read)
    auto names = [](const std::string& image) {
        bool read = false;
        std::string said;
        for (const std::string& name : ExportedNames(image, read))
            said += (said.empty() ? "" : " ") + name;
        return read ? said : "unread";
    };
    const std::string plug_in = Pe(0x14C, 0x2102, 0x10B, {"BKC_OnStart", "BKC_OnExit"});
    std::string no_table = plug_in;
    no_table.replace(0x98 + 96, 4, std::string(4, '\0'));
    std::string outside = plug_in;
    outside[0x98 + 97] = 0x30;                          // the table at 0x3000: no section
    std::string too_many = plug_in;
    too_many.replace(0x200 + 24, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string unended = plug_in;
    unended.replace(0x300, 0x100, std::string(0x100, 'x'));
    const struct {
        const char* label;
        std::string image;
        const char* want;
    } cases[] = {
        {"two callbacks", plug_in, "BKC_OnStart BKC_OnExit"},
        {"no export table", no_table, ""},
        {"a table no section holds", outside, "unread"},
        {"a count past the bytes", too_many, "unread"},
        {"a name without its NUL", unended, "unread"},
        {"cut in the name list", plug_in.substr(0, 0x22A), "unread"},
        {"only the headers", plug_in.substr(0, 0x200), "unread"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.image), c.want) << c.label;
    // Every cut of the image is read or refused, never read past its end (the sanitizer
    // build sees to that); a table that cannot be read leaves the DLL to the load's verdict.
    for (std::size_t size = 0; size < plug_in.size(); ++size)
        names(plug_in.substr(0, size));
    EXPECT_EQ(ExamineModuleFile(plug_in.substr(0, 0x200)), ModuleKind::kWin32Dll);
    EXPECT_EQ(ExamineModuleFile(no_table), ModuleKind::kNoPlugInExports);
}

}  // namespace
