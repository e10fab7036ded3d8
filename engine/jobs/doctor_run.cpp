// The zone list doctor's run: the list read and reviewed, each zone's test entries asked.
#include "engine/jobs/doctor.h"

#include <algorithm>

#include "contract/contract.h"
#include "engine/windows/plug_in_file.h"

namespace varnok_engine {

// AskZones: each zone's test entries asked through the user's resolver, each name once (a
// zone listed twice is asked twice by the plug-in, with the same answer), each lookup told
// as it is made; the .invalid name is asked once, by the first zone whose answers need it,
// or at the end when no zone got an answer: a DNS server that answers it works, and the
// silence is the zones' own. False when Windows Sockets cannot start, and no lookup can be
// made.
static bool AskZones(DoctorReport& report, const DoctorProgress& progress)
{
    Winsock winsock;
    report.WinsockError = winsock.Error();
    if (report.WinsockError)
        return false;
    if (progress.Asking)
        progress.Asking();
    auto told = [&](const LookupMade& made) {
        report.Lookups.push_back(made);
        if (progress.Asked)
            progress.Asked(report.Lookups.back());
    };
    auto probe = [&](bool for_silence) -> const LookupResult& {
        bool asked_now = false;
        const LookupResult& probed = ProbeInvalidName(&asked_now);
        if (asked_now)
            told({kInvalidName, probed, true, for_silence});
        return probed;
    };
    const ResolverInvents invents = [&] {
        return probe(false).Result.Kind == Outcome::kAddresses;
    };
    for (const ZoneInUse& used : report.Review.Zones) {
        if (report.Checks.count(used.Zone))
            continue;
        ZoneCheck& check = report.Checks[used.Zone];
        auto ask = [&](const std::string& name) {
            LookupResult result = LookUp(name);
            told({name, result, false});
            check.Slowest = std::max(check.Slowest, result.Seconds);
            return result;
        };
        const LookupResult listed = ask(varnok::kListedTestEntry + ("." + used.Zone));
        const LookupResult not_listed = ask(varnok::kUnlistedTestEntry + ("." + used.Zone));
        check.Judged = JudgeZone(listed.Result, not_listed.Result, invents);
        check.Slow = check.Slowest > kSlowLookup;
    }
    if (EveryZoneUnanswered(report.Checks))
        probe(true);
    return true;
}

// ProbeAnswered: whether the .invalid name was asked and got an answer (addresses, or that
// it does not exist).
static bool ProbeAnswered(const std::vector<LookupMade>& lookups)
{
    return std::any_of(lookups.begin(), lookups.end(), [](const LookupMade& made) {
        return made.Probe && made.Result.Result.Kind != Outcome::kNoAnswer;
    });
}

DoctorReport RunDoctor(const DoctorJob& job, const DoctorProgress& progress)
{
    DoctorReport report;
    report.Offline = job.Offline;
    if (ExaminesPlugIn(job.Source))
        report.PlugIn = PlugInFileNotes(job.Source.Dll);
    report.List = ReadZoneListInput(job.Source);
    if (report.List.Problem == ZoneListProblem::kNone) {
        report.Review = ReviewZoneList(report.List.Delivered, report.List.File);
        if (report.List.Given)
            NoteCommas(job.Source.ZoneNames, report.Review);
        report.NotesToFix = NotesToFix(report.Review);
    }
    if (progress.Reviewed)
        progress.Reviewed(report);
    if (report.List.Problem != ZoneListProblem::kNone || report.Review.Zones.empty())
        return report;
    if (job.Offline || AskZones(report, progress)) {
        report.Summary = SumUp(report.Review.Zones, report.Checks, ProbeAnswered(report.Lookups));
        report.Checked = true;
    }
    report.Status = DoctorStatus(report);
    return report;
}

}  // namespace varnok_engine
