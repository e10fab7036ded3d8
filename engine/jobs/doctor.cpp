// The doctor's lookups through its seam, and what its verdicts come to: the counts, the
// advice, the slow zones, the status.
#include "engine/jobs/doctor.h"

#include <algorithm>

#include "contract/contract.h"

namespace varnok_engine {

// AddOnce: zone at the end of zones, unless it stands there already.
static void AddOnce(std::vector<std::string>& zones, const std::string& zone)
{
    if (std::find(zones.begin(), zones.end(), zone) == zones.end())
        zones.push_back(zone);
}

static bool IsWell(Verdict verdict)
{
    return verdict == Verdict::kOk || verdict == Verdict::kUnchecked;
}

bool EveryZoneUnanswered(const std::map<std::string, ZoneCheck>& checks)
{
    return !checks.empty() &&
           std::all_of(checks.begin(), checks.end(), [](const auto& check) {
               return check.second.Judged.Result == Verdict::kNoAnswer;
           });
}

DoctorSummary SumUp(const std::vector<ZoneInUse>& zones,
                    const std::map<std::string, ZoneCheck>& checks, bool probe_answered)
{
    // The advice keyed by verdict and code, so that it comes in the order of the verdicts (a
    // refusal's advice depends on its error code).
    std::map<std::pair<Verdict, Address>, std::vector<std::string>> by_advice;
    std::map<Verdict, std::size_t> counts;
    std::vector<std::string> slow;
    DoctorSummary summary;
    summary.DnsSilent = EveryZoneUnanswered(checks) && !probe_answered;
    for (const ZoneInUse& used : zones) {
        const auto found = checks.find(used.Zone);
        const ZoneCheck check = found != checks.end() ? found->second : ZoneCheck();
        const Verdict verdict = check.Judged.Result;
        ++counts[verdict];
        if (!IsWell(verdict)) {
            AddOnce(by_advice[{verdict, check.Judged.Code}], used.Zone);
            summary.AllWell = false;
        }
        if (check.Slow)
            AddOnce(slow, used.Zone);
        summary.Wait += kTypicalAddresses * check.Slowest;     // a zone listed twice, twice
    }
    for (const std::string& zone : slow)
        summary.Slow.push_back({zone, checks.at(zone).Slowest});
    summary.Counts.assign(counts.begin(), counts.end());
    for (const auto& entry : by_advice)
        summary.Advice.push_back({{entry.first.first, entry.first.second}, entry.second});
    return summary;
}

Said AdviceFor(const AdviceGroup& group, const DoctorSummary& summary, const std::string& list)
{
    if (summary.DnsSilent)
        return {Text::kAdviceDnsSilent, {}};
    return VerdictAdvice(group.Judged, list);
}

bool NeedsWhatToDo(const std::vector<LineNote>& notes_to_fix, const DoctorSummary& summary)
{
    return !notes_to_fix.empty() || !summary.AllWell || !summary.Slow.empty();
}

std::vector<LineNote> NotesToFix(const ZoneListReview& review)
{
    std::vector<LineNote> notes;
    for (const LineNote& note : review.Notes) {
        if (NeedsAttention(note))
            notes.push_back(note);
    }
    return notes;
}

// ProbeAnswered: whether the .invalid name was asked and got an answer (addresses, or that
// it does not exist).
static bool ProbeAnswered(const std::vector<DoctorLookup>& lookups)
{
    return std::any_of(lookups.begin(), lookups.end(), [](const DoctorLookup& made) {
        return made.Probe && !GotNoAnswer(made.Lookup);
    });
}

// The zones to ask: each zone in use once, in file order, that report holds no verdict of.
static std::vector<std::string> ZonesToAsk(const DoctorReport& report)
{
    std::vector<std::string> zones;
    for (const ZoneInUse& used : report.Review.Zones) {
        if (!report.Checks.count(used.Zone))
            AddOnce(zones, used.Zone);
    }
    return zones;
}

void AskZones(DoctorReport& report, const LookupSeam& dns, const LookupsInFlight& flight,
              int in_flight, const DoctorProgress& progress)
{
    LookupSession session(dns);
    if (progress.Asking)
        progress.Asking();
    auto told = [&](const DoctorLookup& made) {
        report.Lookups.push_back(made);
        if (progress.Asked)
            progress.Asked(report.Lookups.back());
    };
    auto probe = [&](bool for_silence) {
        bool asked_now = false;
        const LookupRecord& probed = session.Probe(&asked_now);
        if (asked_now)
            told({probed, true, for_silence});
    };
    const ResolverInvents invents = [&] {
        probe(false);
        return session.ResolverInventsAnswers();
    };
    // Zone i's test entry is name 2 i, its 1.0.0.127 name 2 i + 1. The names are started in
    // that order, never more than in_flight waiting; a zone is judged when its second answer
    // comes, and the lookups are told in the names' order, each once those before it are.
    const std::vector<std::string> zones = ZonesToAsk(report);
    std::vector<std::string> names;
    for (const std::string& zone : zones) {
        names.push_back(varnok::kListedTestEntry + ("." + zone));
        names.push_back(varnok::kUnlistedTestEntry + ("." + zone));
    }
    std::vector<LookupRecord> records(names.size());
    std::vector<bool> answered(names.size(), false);
    const std::size_t most = static_cast<std::size_t>(std::max(1, in_flight));
    std::size_t started = 0, waiting = 0, next_told = 0;
    auto start_more = [&] {
        for (; started < names.size() && waiting < most; ++started, ++waiting)
            flight.Start(started, names[started]);
    };
    for (start_more(); waiting > 0; start_more()) {
        const auto [number, record] = flight.Next();
        --waiting;
        records[number] = record;
        answered[number] = true;
        const std::size_t first = number - number % 2;
        if (answered[first] && answered[first + 1]) {
            const std::string& zone = zones[first / 2];
            ZoneCheck& check = report.Checks[zone];
            check.Slowest = std::max(records[first].Seconds, records[first + 1].Seconds);
            check.Judged = KnownListVerdict(
                zone, JudgeZone(records[first].Result, records[first + 1].Result, invents));
            check.Slow = check.Slowest > kSlowLookup;
            if (progress.Judged)
                progress.Judged(zone, check);
        }
        for (; next_told < names.size() && answered[next_told]; ++next_told)
            told({records[next_told], false, false});
    }
    if (EveryZoneUnanswered(report.Checks))
        probe(true);
    report.Summary = SumUp(report.Review.Zones, report.Checks, ProbeAnswered(report.Lookups));
    report.Checked = true;
}

int DoctorStatus(const DoctorReport& report)
{
    if (!report.PlugIn.empty() || report.List.Problem != ZoneListProblem::kNone ||
        !report.Checked)
        return 1;
    return report.Summary.AllWell && ReviewStatus(report.Review) == 0 ? 0 : 1;
}

}  // namespace varnok_engine
