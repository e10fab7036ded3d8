// Tests of the path derivation: the extension replaces the last '.' of the module's file
// name, wherever that dot stands, or is appended when there is none; the longest name that
// the module-name reading delivers still fits its area with the extension added.
#include "contract/module_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "show.h"

using varnok::kModuleNameMax;
using varnok::kPathArea;
using varnok::ReplaceExtension;
using varnok_test::Show;

namespace {

TEST(ReplaceExtension, Cases)
{
    // 259 characters, the most that a 260-byte reading holds with its NUL.
    const std::string long_dll = "C:\\" + std::string(246, 'x') + "varnok.dll";
    const std::string long_no_dot = "C:\\" + std::string(256, 'x');
    struct Case {
        const char* label;
        std::string path;
        const char* extension;
        std::string want;
    };
    const Case cases[] = {
        {"zone list beside the module", "C:\\Mail\\PlugIns\\varnok.dll", ".rbl",
         "C:\\Mail\\PlugIns\\varnok.rbl"},
        {"log beside the module", "C:\\Mail\\PlugIns\\varnok.dll", ".log",
         "C:\\Mail\\PlugIns\\varnok.log"},
        {"two dots: only the last is replaced", "C:\\PlugIns\\varnok.new.dll", ".rbl",
         "C:\\PlugIns\\varnok.new.rbl"},
        {"no dot in the name, one in a folder: cut at the folder's dot",
         "C:\\Mail.2\\PlugIns\\varnok", ".log", "C:\\Mail.log"},
        {"no dot at all: appended", "C:\\PlugIns\\varnok", ".rbl", "C:\\PlugIns\\varnok.rbl"},
        {"a dot at the end", "C:\\PlugIns\\varnok.", ".rbl", "C:\\PlugIns\\varnok.rbl"},
        {"an empty name", "", ".rbl", ".rbl"},
        {"259 characters with an extension", long_dll, ".rbl",
         long_dll.substr(0, long_dll.size() - 4) + ".rbl"},
        {"259 characters without a dot", long_no_dot, ".log", long_no_dot + ".log"},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.path.size(), static_cast<std::size_t>(kModuleNameMax)) << c.label;
        // An area of exactly the product's size, so that a write past it is caught
        // (by the sanitizer build at once).
        char area[kPathArea];
        std::memset(area, 'x', sizeof area);
        std::memcpy(area, c.path.c_str(), c.path.size() + 1);
        ReplaceExtension(area, c.extension);
        if (area != c.want)
            ADD_FAILURE() << c.label << ": got " << Show(area) << ", want " << Show(c.want);
    }
}

}  // namespace
