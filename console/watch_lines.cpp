// The watch's findings said as lines.
#include "console/watch_lines.h"

#include "console/job_lines.h"
#include "console/say.h"
#include "contract/module_path.h"
#include "engine/jobs/watch.h"
#include "engine/windows/files.h"

namespace varnok_console {

using namespace varnok_engine;

static std::string WatchedDll(const Options& options)
{
    return WatchedPlugIn(options.Dll, FolderOf(ThisProgram()));
}

// SayChanges: each zone whose verdict changed since the last check, a recovery as such.
static void SayChanges(const WatchReport& report)
{
    if (!report.HasLast) {
        Say(Text::kWatchFirst);
        return;
    }
    const std::string day = DayOf(report.Last.When);
    Say(Text::kWatchSince, {day});
    if (report.Changes.empty())
        Say(Text::kWatchNoChange);
    for (const VerdictChange& change : report.Changes) {
        const std::string before = VerdictName(change.Before.Result);
        const std::string now = VerdictName(change.Now.Result);
        if (change.Before.Result == Verdict::kUnchecked)
            Say(Text::kWatchNewZone, {change.Zone, day, now});
        else if (change.Now.Result == Verdict::kOk)
            Say(Text::kWatchRecovered, {change.Zone, before, day});
        else
            Say(Text::kWatchChanged, {change.Zone, before, day, now});
    }
}

// SayHistoryProblem: a history that could not be read or kept, and what to do.
static void SayHistoryProblem(const WatchReport& report)
{
    switch (report.Read) {
    case HistoryProblem::kNoFolder:
        Say(Text::kWatchHistoryNoFolder, {ErrorText(report.ReadError)});
        return;
    case HistoryProblem::kCannotRead:
        Say(Text::kWatchHistoryUnreadable, {report.HistoryPath, ErrorText(report.ReadError)});
        return;
    case HistoryProblem::kCorrupt:
        Say(Text::kWatchHistoryCorrupt, {report.HistoryPath});
        break;
    case HistoryProblem::kNone:
        break;
    }
    if (report.WriteError != 0)
        Say(Text::kWatchHistoryNotWritten, {report.HistoryPath, ErrorText(report.WriteError)});
}

// SayBad: each used zone bad now, what it does to the mail and what to do; the slow zones.
static void SayBad(const WatchReport& report)
{
    const std::string list = report.Doctor.List.Name;
    if (!report.Bad.empty())
        Say(Text::kWatchBad);
    for (const WatchedZone& zone : report.Bad)
        Say(Text::kWatchBadZone, {Message(CurrentLanguage, WatchMeaning(zone)),
                                  Message(CurrentLanguage, VerdictAdvice(zone.Judged, list))});
    for (const SlowZone& slow : report.Doctor.Summary.Slow)
        Say(Text::kWatchSlow, {slow.Zone, FormatSeconds(slow.Seconds)});
    if (report.Bad.empty())
        Say(Text::kWatchAllWell);
}

int ConsoleWatch(const Options& options)
{
    const std::string dll = WatchedDll(options);
    const WatchReport report = RunWatch({dll, !options.Dll.empty(), false});
    const DoctorReport& doctor = report.Doctor;
    SayNotes(InputNotices(doctor.PlugIn, doctor.List));
    if (doctor.List.Problem != ZoneListProblem::kNone)
        return report.Status;
    Say(Text::kWatchList, {doctor.List.Path});
    if (doctor.Review.Zones.empty()) {
        Say(Text::kNothingChecked);
        return report.Status;
    }
    if (doctor.WinsockError) {
        SayWinsockFailed(doctor.WinsockError);
        return report.Status;
    }
    if (report.DnsSilent) {
        Say(Text::kWatchDnsSilent);
        return report.Status;
    }
    for (const WatchedZone& zone : report.Now.Zones)
        Say("zone " + zone.Zone + ": " + VerdictName(zone.Judged.Result));
    if (report.Read == HistoryProblem::kNone)
        SayChanges(report);
    SayHistoryProblem(report);
    SayBad(report);
    if (report.Checked >= 0)
        Say(report.HasLast ? Text::kWatchCheckedSince : Text::kWatchCheckedFirst,
            {std::to_string(report.Checked)});
    return report.Status;
}

int ConsoleWatchHistory(const Options& options)
{
    const std::string dll = WatchedDll(options);
    const std::string list = BesideModule(dll, varnok::kZoneListExtension);
    unsigned long error = 0;
    const std::string path = HistoryPathOf(dll, error);
    if (path.empty()) {
        Say(Text::kWatchHistoryNoFolder, {ErrorText(error)});
        return 1;
    }
    HistoryProblem problem = HistoryProblem::kNone;
    const WatchHistory history = ReadHistory(path, problem, error);
    if (problem == HistoryProblem::kCannotRead) {
        Say(Text::kWatchHistoryUnreadable, {path, ErrorText(error)});
        return 1;
    }
    if (problem == HistoryProblem::kCorrupt) {
        Say(Text::kWatchHistoryCorrupt, {path});
        return 1;
    }
    if (history.Watches.empty()) {
        Say(Text::kWatchHistoryNone, {list});
        return 0;
    }
    Say(Text::kWatchHistoryHeading, {list, path, std::to_string(history.Watches.size())});
    for (const Watch& watch : history.Watches) {
        std::string line = watch.When;
        for (const WatchedZone& zone : watch.Zones)
            line += "  " + zone.Zone + " " + VerdictName(zone.Judged.Result);
        Say(line);
        if (!watch.Noticed.empty()) {
            std::string zones;
            for (const std::string& zone : watch.Noticed)
                zones += (zones.empty() ? "" : ", ") + zone;
            Say(Text::kWatchHistoryNoticed, {zones});
        }
    }
    return 0;
}

}  // namespace varnok_console
