// The watch's run: the doctor on the list beside the plug-in, the history read and written in
// the user's local application data folder, the plug-in's log read.
#include "engine/jobs/watch.h"

#include <windows.h>

#include <cstdio>

#include "contract/module_path.h"
#include "engine/windows/copy_run.h"
#include "engine/windows/files.h"
#include "engine/windows/user_data.h"

namespace varnok_engine {

// A history far past a year of daily checks is no history this program wrote.
constexpr DWORD kLargestHistory = 4 * 1024 * 1024;

std::string WatchedPlugIn(const std::string& named, const std::string& program_folder)
{
    if (!named.empty()) {
        const std::string dll = FullPath(named);
        return IsFolder(dll) ? PlugInInFolder(dll) : dll;
    }
    const std::string installed = InstalledFolder();
    return FullPath(PlugInInFolder(!installed.empty() ? installed : program_folder));
}

std::string HistoryPathOf(const std::string& dll, unsigned long& error)
{
    DWORD why = 0;
    const std::string folder = UserDataFolder(why);
    error = why;
    if (folder.empty())
        return "";
    return folder + HistoryFileName(BesideModule(dll, varnok::kZoneListExtension));
}

WatchHistory ReadHistory(const std::string& path, HistoryProblem& problem, unsigned long& error)
{
    WatchHistory history;
    std::string bytes;
    problem = HistoryProblem::kNone;
    error = ReadFileBytes(path, bytes, kLargestHistory + 1);
    if (error == ERROR_FILE_NOT_FOUND) {
        error = 0;          // the list's first watch
    } else if (error != 0) {
        problem = HistoryProblem::kCannotRead;
    } else if (bytes.size() > kLargestHistory || !ReadHistoryText(bytes, history)) {
        problem = HistoryProblem::kCorrupt;
    }
    return history;
}

// WriteHistory: history written beside path and moved over it. Returns 0 or the error.
static DWORD WriteHistory(const std::string& path, const WatchHistory& history)
{
    const std::string beside = path + ".new";
    DWORD error = WriteNewFile(beside, HistoryText(history));
    if (error == 0)
        error = MoveOver(beside, path, true);
    if (error != 0)
        DeleteFileW(WidePath(beside).c_str());
    return error;
}

// NowWhen: the local time, as the plug-in's log stamps it, in the history's form.
static std::string NowWhen()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char when[32];
    std::snprintf(when, sizeof when, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth,
                  now.wDay, now.wHour, now.wMinute, now.wSecond);
    return when;
}

WatchReport RunWatch(const WatchJob& job)
{
    WatchReport report;
    report.Dll = job.Dll;
    report.Doctor = RunDoctor({{{}, "", job.Dll, job.DllNamed}, false}, {});
    report.Status = WatchStatus(report);
    if (!report.Doctor.Checked)
        return report;
    report.DnsSilent = report.Doctor.Summary.DnsSilent;
    if (report.DnsSilent)
        return report;      // an offline morning: nothing to compare, nothing kept
    report.Now = WatchOf(report.Doctor, NowWhen());
    unsigned long error = 0;
    report.HistoryPath = HistoryPathOf(job.Dll, error);
    WatchHistory history;
    if (report.HistoryPath.empty()) {
        report.Read = HistoryProblem::kNoFolder;
        report.ReadError = error;
    } else {
        history = ReadHistory(report.HistoryPath, report.Read, report.ReadError);
    }
    CompareWithLast(report, history, job.Notices);
    DWORD log_error = 0;
    const std::vector<std::string> log =
        ReadLogLines(BesideModule(job.Dll, varnok::kLogExtension), log_error);
    if (log_error == 0)
        report.Checked = ChecksSince(log, report.HasLast ? report.Last.When : "");
    report.Status = WatchStatus(report);
    // A history that cannot be read is not written over: what it holds may come back.
    if (report.Read == HistoryProblem::kNone || report.Read == HistoryProblem::kCorrupt) {
        AddWatch(history, report.Now);
        report.WriteError = WriteHistory(report.HistoryPath, history);
        report.Kept = report.WriteError == 0;
    }
    return report;
}

}  // namespace varnok_engine
