// The daily check's scheduled task under Wine, through the Task Scheduler's own interface:
// registered for the current user, read back (its triggers, its action, its user, no
// elevation), registered again over itself, and removed.
#include "window/watch_task.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <taskschd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace varnok_window;

// A COM apartment for the test's thread, as the window's own.
class WatchTaskTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override
    {
        RemoveWatchTask();
        CoUninitialize();
    }
};

// What a Task Scheduler gives back of the definition: Windows' all of it; Wine's (8.0) stores
// neither triggers nor actions nor the principal, and the test then says what it skipped.
void ExpectDefinition(const WatchTask& task)
{
    if (task.Program.empty() && task.Triggers.empty()) {
        std::printf("this Task Scheduler gives back no triggers, action or principal: "
                    "only the task's registration and removal are tested\n");
        return;
    }
    EXPECT_EQ(task.Program, L"C:\\Program Files\\Varnok\\Varnok Setup.exe");
    EXPECT_EQ(task.Arguments, L"--watch \"C:\\Mail\\PlugIns\"") << "no separator to quote the quote";
    EXPECT_EQ(task.WorkingDirectory, L"C:\\Mail\\PlugIns");
    EXPECT_EQ(task.LogonType, TASK_LOGON_INTERACTIVE_TOKEN);
    EXPECT_EQ(task.RunLevel, TASK_RUNLEVEL_LUA) << "no elevation";
    const std::vector<int> triggers = {TASK_TRIGGER_DAILY, TASK_TRIGGER_LOGON};
    EXPECT_EQ(task.Triggers, triggers);
    EXPECT_EQ(task.LogonDelay, L"PT5M");
}

TEST_F(WatchTaskTest, RegisteredReadBackAndRemoved)
{
    const std::string program = "C:\\Program Files\\Varnok\\Varnok Setup.exe";
    ASSERT_EQ(RegisterWatchTask(program, "C:\\Mail\\PlugIns\\"), S_OK);
    HRESULT error = E_FAIL;
    WatchTask task = ReadWatchTask(error);
    ASSERT_EQ(error, S_OK);
    ASSERT_TRUE(task.Exists);
    EXPECT_EQ(task.LastRun, L"") << "never ran";
    ExpectDefinition(task);
    // Ticked again: the same task replaced, not a second one, and removed once.
    ASSERT_EQ(RegisterWatchTask(program, "D:\\Other"), S_OK);
    EXPECT_TRUE(ReadWatchTask(error).Exists);
    ASSERT_EQ(RemoveWatchTask(), S_OK);
    task = ReadWatchTask(error);
    EXPECT_EQ(error, S_OK);
    EXPECT_FALSE(task.Exists);
    EXPECT_EQ(RemoveWatchTask(), S_OK) << "none there: gone already";
}

}  // namespace
