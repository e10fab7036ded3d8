// Tests of what kind of file a would-be plug-in is, from its bytes, and of the PE export table
// read from them. Built natively and for Windows, where size_t has 32 bits: a sum of offsets
// that wraps there reads another part of the file than the native build reads.
#include "engine/findings/module_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace varnok_engine;

namespace {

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
    // The section's bytes said to lie at 0xFFFFF000, 0x2000 of them, and every address moved
    // 0x1200 into it: each file offset is 0x1_0000_0000 past the true one, which a 32-bit sum
    // wraps back onto the table.
    std::string wrapped = plug_in;
    auto put = [&wrapped](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            wrapped[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(0x178 + 8, 0x2000);
    put(0x178 + 16, 0x2000);
    put(0x178 + 20, 0xFFFFF000);
    put(0x98 + 96, 0x2200);
    put(0x200 + 32, 0x2228);
    put(0x228, 0x2300);
    put(0x22C, 0x230C);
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
        {"file offsets that wrap in 32 bits", wrapped, "unread"},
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
