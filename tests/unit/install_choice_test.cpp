// Tests of what installing decides before it copies: a folder under Program Files (either
// case, either separator, the folder itself or below it, but not a folder whose name only
// begins the same), and whether a varnok.dll already there is replaced only when asked.
#include "window/install_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace varnok_window;

namespace {

const std::vector<std::string> kProgramFiles = {"C:\\Program Files", "C:\\Program Files (x86)"};

TEST(UnderFolder, FindsProgramFilesWholeNamesOnly)
{
    const struct {
        const char* label;
        const char* path;
        const char* want;
    } cases[] = {
        {"below", "C:\\Program Files\\Mail\\PlugIns", "C:\\Program Files"},
        {"the folder itself", "C:\\Program Files\\", "C:\\Program Files"},
        {"other case, slashes", "c:/PROGRAM FILES/mail", "C:\\Program Files"},
        {"the x86 twin", "C:\\Program Files (x86)\\Mail", "C:\\Program Files (x86)"},
        {"a name that only begins the same", "C:\\Program Files Extra\\Mail", ""},
        {"the user's folders", "C:\\Users\\kenji\\AppData\\Roaming\\Mail\\PlugIns", ""},
        {"another drive", "D:\\Program Files\\Mail", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnderFolder(c.path, kProgramFiles), c.want) << c.label;
}

TEST(AskBeforeReplacing, OnlyANewerDllThereIsAskedAbout)
{
    const FileVersion ours = {{1, 4, 0, 0}};
    const struct {
        const char* label;
        std::optional<FileVersion> ours;
        std::optional<FileVersion> theirs;
        bool want;
    } cases[] = {
        {"nothing there", ours, std::nullopt, false},
        {"the same version", ours, ours, false},
        {"an older one", ours, FileVersion{{1, 3, 9, 9}}, false},
        {"newer in minor", ours, FileVersion{{1, 5, 0, 0}}, true},
        {"newer in revision only", ours, FileVersion{{1, 4, 0, 1}}, true},
        {"older major, larger minor", ours, FileVersion{{0, 9, 0, 0}}, false},
        {"ours has no version", std::nullopt, ours, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskBeforeReplacing(c.ours, c.theirs), c.want) << c.label;
    EXPECT_EQ(VersionText({{1, 4, 0, 12}}), "1.4.0.12");
}

}  // namespace
