// The daily check's scheduled task: registered for the current user through the Task
// Scheduler's own interface (ITaskService), with no elevation and run only while the user is
// logged on, a daily trigger and one a few minutes after logon, its action "Varnok Setup.exe"
// --watch with the installed folder; read back, and removed. Windows' (COM, the calling
// thread's apartment made by the caller).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace varnok_window {

// The task's name in the Task Scheduler's root folder.
extern const wchar_t kWatchTaskName[];

// What the Task Scheduler holds of the task, read back through the same interface.
struct WatchTask {
    bool Exists = false;
    std::wstring LastRun;               // "YYYY-MM-DD hh:mm", "" when it never ran
    std::vector<int> Triggers;          // TASK_TRIGGER_TYPE2 of each, in order
    std::wstring LogonDelay;            // the logon trigger's delay ("PT5M")
    std::wstring Program, Arguments, WorkingDirectory;
    int LogonType = 0;                  // TASK_LOGON_TYPE
    int RunLevel = 0;                   // TASK_RUNLEVEL_TYPE
    std::wstring UserId;
};

// RegisterWatchTask: the task made or replaced, to run program --watch on folder (the
// installed plug-in's). Returns S_OK or the failure's HRESULT.
HRESULT RegisterWatchTask(const std::string& program, const std::string& folder);

// ReadWatchTask: what the Task Scheduler holds of the task (Exists false: none); error gets
// S_OK or why it could not be asked.
WatchTask ReadWatchTask(HRESULT& error);

// RemoveWatchTask: the task removed; S_OK when it is gone (none there included).
HRESULT RemoveWatchTask();

}  // namespace varnok_window
