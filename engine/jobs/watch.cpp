// What a watch comes to: its verdicts, the comparison with the last watch, the zones to
// notice, the status, and the addresses checked since the last watch.
#include "engine/jobs/watch.h"

#include <algorithm>

#include "log/log_entry.h"

namespace varnok_engine {

Watch WatchOf(const DoctorReport& doctor, const std::string& when)
{
    Watch watch;
    watch.When = when;
    for (const ZoneInUse& used : doctor.Review.Zones) {
        const bool listed = std::any_of(watch.Zones.begin(), watch.Zones.end(),
                                        [&](const WatchedZone& w) { return w.Zone == used.Zone; });
        const auto check = doctor.Checks.find(used.Zone);
        if (!listed)
            watch.Zones.push_back({used.Zone, check != doctor.Checks.end()
                                                  ? check->second.Judged : ZoneVerdict()});
    }
    return watch;
}

void CompareWithLast(WatchReport& report, const WatchHistory& history, bool notices)
{
    report.HasLast = !history.Watches.empty();
    if (report.HasLast) {
        report.Last = history.Watches.back();
        report.Changes = ChangesSince(report.Last, report.Now);
    }
    report.Bad.clear();
    report.Now.Noticed.clear();
    for (const WatchedZone& zone : report.Now.Zones) {
        if (!IsBad(zone.Judged.Result))
            continue;
        report.Bad.push_back(zone);
        if (notices && !NoticedOn(history, zone.Zone, DayOf(report.Now.When)))
            report.Now.Noticed.push_back(zone.Zone);
    }
}

Said WatchMeaning(const WatchedZone& zone)
{
    switch (zone.Judged.Result) {
    case Verdict::kListsEverything:
        return {Text::kWatchMeansListsEverything, {zone.Zone}};
    case Verdict::kMisspeltZone:
    case Verdict::kRefusesResolver:
        return {Text::kWatchMeansErrorCode, {zone.Zone, FormatAddress(zone.Judged.Code)}};
    case Verdict::kResolverRewrites:
        return {Text::kWatchMeansRewrites, {zone.Zone}};
    case Verdict::kAllowList:
        return {Text::kWatchMeansAllowList, {zone.Zone}};
    case Verdict::kNoTestEntry:
        return {Text::kWatchMeansNoTestEntry, {zone.Zone}};
    default:
        return {Text::kWatchMeansNoAnswer, {zone.Zone}};
    }
}

int WatchStatus(const WatchReport& report)
{
    const DoctorReport& doctor = report.Doctor;
    if (!doctor.PlugIn.empty() || doctor.List.Problem != ZoneListProblem::kNone ||
        doctor.WinsockError != 0)
        return 1;
    return report.Bad.empty() ? 0 : 1;
}

long ChecksSince(const std::vector<std::string>& log_lines, const std::string& since)
{
    // The log's stamp is "YYYY/MM/DD hh:mm:ss ", the watch's "YYYY-MM-DD hh:mm:ss": the same
    // digits in the same order, so that one compares with the other as text.
    std::string after = since;
    std::replace(after.begin(), after.end(), '-', '/');
    long count = 0;
    for (const std::string& line : log_lines) {
        const varnok::LogEntry entry = varnok::ReadLogEntry(line);
        if (entry.Kind == varnok::LogEntryKind::kCheck &&
            std::string(entry.Stamp.substr(0, 19)) > after)
            ++count;
    }
    return count;
}

}  // namespace varnok_engine
