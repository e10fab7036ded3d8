// The doctor's findings said as lines.
#include "console/doctor_lines.h"

#include <optional>

#include "contract/contract.h"

#include "console/job_lines.h"
#include "console/say.h"
#include "engine/findings/address_query.h"
#include "engine/findings/zone_list_review.h"
#include "engine/jobs/doctor.h"

namespace varnok_console {

using namespace varnok_engine;

// SayLookup: "  NAME: what came back (time)", a time-out said as such.
static void SayLookup(const LookupRecord& lookup)
{
    const std::string& name = lookup.QueryName;
    const std::string seconds = FormatSeconds(lookup.Seconds);
    switch (lookup.Result.Kind) {
    case Outcome::kAddresses:
        Say(Text::kLookupAddresses, {name, FormatAddresses(lookup.Result.Addresses), seconds});
        return;
    case Outcome::kNoSuchName:
        Say(Text::kLookupNoSuchName, {name, seconds});
        return;
    case Outcome::kNoAddress:
        Say(Text::kLookupNoAddress, {name, seconds});
        return;
    case Outcome::kNoAnswer:
        break;
    }
    Say(TimedOut(lookup) ? Text::kLookupTimedOut : Text::kLookupNoAnswer, {name, seconds});
}

// SayNote: a note on the zone list, what the plug-in makes of its line; a line of the --zone
// names (given) is the --zone of that number. A note that only informs carries its fix; the
// fix of one that needs attention is said once, under "what to do", where the person mends
// the list.
static void SayNote(const LineNote& note, bool given)
{
    const std::string what = Message(CurrentLanguage, Said(note.What, note.Arguments));
    const std::string line = std::to_string(note.Line);
    if (NeedsAttention(note)) {
        if (note.Line == 0)
            Say(Text::kNoteFileToFix, {what});
        else if (given)
            Say(Text::kNoteZoneOptionToFix, {line, what});
        else
            Say(Text::kNoteLineToFix, {line, what});
        return;
    }
    const std::string fix = Message(CurrentLanguage, Said(note.Fix, note.Arguments));
    if (note.Line == 0)
        Say(Text::kNoteFile, {what, fix});
    else if (given)
        Say(Text::kNoteZoneOption, {line, what, fix});
    else
        Say(Text::kNoteLine, {line, what, fix});
}

// SayNoteFixes: the fix of each note that needs attention, for "what to do".
static void SayNoteFixes(const std::vector<LineNote>& notes, bool given)
{
    for (const LineNote& note : notes) {
        const std::string fix = Message(CurrentLanguage, Said(note.Fix, note.Arguments));
        if (note.Line == 0)
            Say(Text::kFixFile, {fix});
        else if (given)
            Say(Text::kFixZoneOption, {std::to_string(note.Line), fix});
        else
            Say(Text::kFixLine, {std::to_string(note.Line), fix});
    }
}

// SayReviewed: what is told of the list, its heading and its notes; with no zone in it, that
// nothing is checked, and the notes' fixes.
static void SayReviewed(const DoctorReport& report)
{
    if (report.List.Problem != ZoneListProblem::kNone) {
        SayNotes(InputNotices(report.PlugIn, report.List));
        return;
    }
    SayNotes(PlugInNotices(report.PlugIn, report.List));
    const ZoneListReview& review = report.Review;
    const std::string path =
        report.List.Given ? Message(CurrentLanguage, Text::kZonesGiven) : report.List.Path;
    Say(Text::kReviewHeading, {path, std::to_string(review.Zones.size()),
                               std::to_string(review.Notes.size())});
    for (const LineNote& note : review.Notes)
        SayNote(note, report.List.Given);
    // What stands beside the list ("There is also a file varnok.rbl.txt") follows the list
    // it is told beside.
    SayNotes(ZoneListNotices(report.List));
    if (review.Zones.empty()) {
        Say(Text::kNothingChecked);
        if (!report.NotesToFix.empty()) {
            Say(Text::kWhatToDo);
            SayNoteFixes(report.NotesToFix, report.List.Given);
        }
    }
}

// SayAsked: a lookup as it is made; the .invalid name, asked between two zones' test
// entries, is held for SayProbe.
static void SayAsked(const DoctorLookup& made, std::optional<DoctorLookup>& probe)
{
    if (made.Probe)
        probe = made;
    else
        SayLookup(made.Lookup);
}

// SayProbe: the .invalid name, apart from the test entries, after them, with its reason.
static void SayProbe(const std::optional<DoctorLookup>& probe)
{
    if (!probe)
        return;
    Say(probe->ForSilence ? Text::kProbeForSilence : Text::kProbeInvalidName);
    SayLookup(probe->Lookup);
}

// SayVerdicts: the "zone <name>: <verdict>[ slow]" line of each zone, in file order.
static void SayVerdicts(const DoctorReport& report)
{
    for (const ZoneInUse& used : report.Review.Zones) {
        const auto found = report.Checks.find(used.Zone);
        const ZoneCheck check = found != report.Checks.end() ? found->second : ZoneCheck();
        Say("zone " + used.Zone + ": " + VerdictName(check.Judged.Result) +
            (check.Slow ? " slow" : ""));
    }
}

// SaySummary: the notes to fix, then the count of each verdict in the run's language ("2 ok,
// 1 no-test-entry") and of the slow zones.
static void SaySummary(const DoctorReport& report)
{
    const DoctorSummary& summary = report.Summary;
    std::string tally;
    for (const auto& entry : summary.Counts) {
        if (!tally.empty())
            tally += Message(CurrentLanguage, Text::kListSeparator);
        tally += Message(CurrentLanguage, Text::kVerdictCount,
                         {std::to_string(entry.second), VerdictName(entry.first)});
    }
    if (!report.NotesToFix.empty())
        Say(Text::kNotesSummary, {std::to_string(report.NotesToFix.size())});
    const std::string zones = std::to_string(report.Review.Zones.size());
    if (summary.Slow.empty())
        Say(Text::kSummary, {zones, tally});
    else
        Say(Text::kSummarySlow, {zones, tally, std::to_string(summary.Slow.size())});
}

// SaySlow: one paragraph for the slow zones, each named with its slowest lookup ("1.52 s",
// or "1.52 s in a.test, 2.01 s in b.test"), and what a message waits for all zones.
static void SaySlow(const DoctorReport& report)
{
    const std::vector<SlowZone>& slow = report.Summary.Slow;
    if (slow.empty())
        return;
    std::string names, times;
    for (const SlowZone& zone : slow) {
        names += (names.empty() ? "" : ", ") + zone.Zone;      // names: ASCII in both languages
        if (!times.empty())
            times += Message(CurrentLanguage, Text::kListSeparator);
        times += slow.size() == 1 ? FormatSeconds(zone.Seconds)
                                  : Message(CurrentLanguage, Text::kSlowZoneTime,
                                            {zone.Zone, FormatSeconds(zone.Seconds)});
    }
    Say(Text::kAdviceSlow, {names, times, std::to_string(kTypicalAddresses),
                            std::to_string(report.Review.Zones.size()),
                            FormatSeconds(report.Summary.Wait)});
}

// SayWhatToDo: the fix of each note, then the advice of each verdict that is not ok, with its
// zones, then the slow zones' cost; the notes' lines come first, as in the summary.
static void SayWhatToDo(const DoctorReport& report)
{
    // The zone list as the person knows it: its file name, or "the zone list" for --zone names.
    const std::string list = report.List.Given ? Message(CurrentLanguage, Text::kTheZoneList)
                                               : report.List.Name;
    Say(Text::kWhatToDo);
    SayNoteFixes(report.NotesToFix, report.List.Given);
    for (const AdviceGroup& group : report.Summary.Advice) {
        std::string names;
        for (const std::string& zone : group.Zones)
            names += (names.empty() ? "" : ", ") + zone;    // names: ASCII in both languages
        const Said advice = AdviceFor(group, report.Summary, list);
        Say(Text::kAdviceLine, {VerdictName(group.Judged.Result), names,
                                Message(CurrentLanguage, advice)});
    }
    SaySlow(report);
}

int ConsoleDoctor(const Options& options, const std::string& dll)
{
    const DoctorJob job = {{options.ZoneNames, options.ZoneFile, dll, !options.Dll.empty()},
                           options.Offline};
    // The test entries as a person writes the address, not as the query name's labels.
    auto asking = [] {
        Say(Text::kResolverCheck, {AddressOfLabels(varnok::kListedTestEntry),
                                   AddressOfLabels(varnok::kUnlistedTestEntry)});
    };
    std::optional<DoctorLookup> probe;
    auto asked = [&](const DoctorLookup& made) { SayAsked(made, probe); };
    const DoctorReport report = RunDoctor(job, {SayReviewed, asking, {}, asked});
    SayProbe(probe);
    if (report.WinsockError)
        SayWinsockFailed(report.WinsockError);
    if (!report.Checked) {
        // No verdicts, but the notes' fixes are said only here.
        if (!report.Review.Zones.empty() && !report.NotesToFix.empty()) {
            Say(Text::kWhatToDo);
            SayNoteFixes(report.NotesToFix, report.List.Given);
        }
        return report.Status;
    }
    SayVerdicts(report);
    SaySummary(report);
    if (NeedsWhatToDo(report.NotesToFix, report.Summary))
        SayWhatToDo(report);
    return report.Status;
}

}  // namespace varnok_console
