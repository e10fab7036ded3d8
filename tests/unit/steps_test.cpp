// Tests of the window's steps: which one is next after what the user has done, and the
// folders that are inside a zip.
#include "window/steps.h"

#include <gtest/gtest.h>

using namespace varnok_window;

namespace {

TEST(NextStep, FollowsWhatTheUserHasDone)
{
    const struct {
        const char* label;
        StepsDone done;
        Step want;
    } cases[] = {
        {"the shipped list, every zone off", {}, Step::kChoose},
        {"a zone ticked, not saved yet", {false, true, false, false, false}, Step::kChoose},
        {"saved with a zone on", {true, false, false, false, false}, Step::kTry},
        {"saved, then changed again", {true, true, true, false, false}, Step::kChoose},
        {"mail tried", {true, false, true, false, false}, Step::kInstall},
        {"installed", {true, false, true, true, false}, Step::kRule},
        {"installed and the rule copied", {true, false, true, true, true}, Step::kRestart},
        {"the installed list opened, changed", {true, true, false, true, false}, Step::kRule},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(NextStep(c.done)), static_cast<int>(c.want)) << c.label;
}

TEST(ZipFolder, FindsTheZipsPartOfThePath)
{
    const struct {
        const char* label;
        const char* folder;
        const char* want;
    } cases[] = {
        {"Explorer's folder for an opened zip",
         "C:\\Users\\kenji\\AppData\\Local\\Temp\\Temp1_varnok-1.0-win32.zip\\varnok-1.0-win32",
         "C:\\Users\\kenji\\AppData\\Local\\Temp\\Temp1_varnok-1.0-win32.zip"},
        {"a zip shown as a folder, upper case", "D:\\Downloads\\VARNOK.ZIP",
         "D:\\Downloads\\VARNOK.ZIP"},
        {"slashes", "C:/Temp/a.zip/b", "C:/Temp/a.zip"},
        {"the unpacked folder", "C:\\varnok\\varnok-1.0-win32", ""},
        {"a name with .zip inside it", "C:\\varnok.zipped\\x", ""},
        {"a name that is only .zip", "C:\\.zip\\x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZipFolder(c.folder), c.want) << c.label;
}

}  // namespace
