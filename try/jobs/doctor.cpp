// The zone list doctor.
#include "try/jobs/doctor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "contract/contract.h"
#include "try/windows/files.h"
#include "try/windows/lookups.h"
#include "try/console/say.h"
#include "try/findings/verdicts.h"
#include "try/findings/zone_list_review.h"

namespace varnok_try {


constexpr double kSlowLookup = 1.0;         // seconds; the mail client waits for each lookup
constexpr int kTypicalAddresses = 5;        // addresses in a message header, for the cost

void SayNoZoneList(const std::string& path)
{
    // With the list saved as varnok.rbl.txt, the rename is all there is to do.
    Say(Text::kNoZoneList, {path});
    if (!SayIfNotepadAddedTxt(path))
        Say(Text::kNoZoneListWhy, {varnok::kNoZoneListText});
}

std::string GivenZoneList(const std::vector<std::string>& zones)
{
    std::string list;
    for (const std::string& zone : zones)
        list += zone + "\r\n";
    return list;
}

// SayNote: a note on the zone list, what the plug-in makes of its line and the fix.
static void SayNote(const LineNote& note)
{
    const std::string what = Message(CurrentLanguage, note.What, note.Arguments);
    const std::string fix = Message(CurrentLanguage, note.Fix, note.Arguments);
    if (note.Line == 0)
        Say(Text::kNoteFile, {what, fix});
    else
        Say(Text::kNoteLine, {std::to_string(note.Line), what, fix});
}

// SayNoteFixes: the fix of each note that needs attention, for "what to do".
static void SayNoteFixes(const std::vector<LineNote>& notes)
{
    for (const LineNote& note : notes) {
        const std::string fix = Message(CurrentLanguage, note.Fix, note.Arguments);
        if (note.Line == 0)
            Say(Text::kFixFile, {fix});
        else
            Say(Text::kFixLine, {std::to_string(note.Line), fix});
    }
}

struct ZoneCheck {
    ZoneVerdict Judged;
    bool Slow = false;
    double Slowest = 0;
};

// AddOnce: zone at the end of zones, unless it stands there already.
static void AddOnce(std::vector<std::string>& zones, const std::string& zone)
{
    if (std::find(zones.begin(), zones.end(), zone) == zones.end())
        zones.push_back(zone);
}

bool ReadZoneList(const Options& options, const std::string& dll, std::string& path,
                  std::string& delivered, std::string& file)
{
    if (!options.ZoneNames.empty()) {
        // The zones named on the command line, one a line, as the copy's varnok.rbl holds them.
        path = Message(CurrentLanguage, Text::kZonesGiven);
        file = GivenZoneList(options.ZoneNames);
        for (char c : file) {               // the text-mode read makes each CR LF an LF
            if (c != '\r')
                delivered += c;
        }
        return true;
    }
    path = !options.ZoneFile.empty() ? options.ZoneFile : BesideModule(dll, ".rbl");
    if (!Exists(path) || IsFolder(path)) {
        if (IsFolder(path)) {
            Say(Text::kZoneListIsFolder, {path});
        } else if (!options.ZoneFile.empty()) {
            // A name the user typed: the plug-in's own rules are beside the point.
            Say(Text::kNoZoneListNamed, {path});
        } else {
            SayNoZoneList(path);
        }
        return false;
    }
    const DWORD error = ReadFileBytes(path, file);
    if (error || !ReadAsPlugInDoes(path, delivered)) {
        Say(Text::kCannotReadZoneList, {path, ErrorText(error ? error : GetLastError())});
        return false;
    }
    // A saved message given as the zone list: its header lines are no zones to look up.
    const std::string field = MessageHeaderField(file);
    if (!field.empty()) {
        Say(Text::kZoneListIsMessage, {path, field});
        Say(Text::kZoneListIsMessageFix, {path});
        return false;
    }
    SayIfTxtBeside(path);
    return true;
}

// AskZones: each zone's test entries asked through the user's resolver, each name once (a
// zone listed twice is asked twice by the plug-in, with the same answer). False, with the
// reason said, when no lookup can be made.
static bool AskZones(const std::vector<ZoneInUse>& zones, std::map<std::string, ZoneCheck>& checks)
{
    Winsock winsock;
    if (winsock.Error()) {
        SayWinsockFailed(winsock.Error());
        return false;
    }
    Say(Text::kResolverCheck, {varnok::kListedTestEntry, varnok::kUnlistedTestEntry});
    // The .invalid name is asked once, by the first zone whose answers need it, and said
    // where it is asked.
    const ResolverInvents invents = [] {
        bool asked_now = false;
        const LookupResult& probe = ProbeInvalidName(&asked_now);
        if (asked_now) {
            Say(Text::kProbeInvalidName);
            SayLookup(kInvalidName, probe);
        }
        return probe.Result.Kind == Outcome::kAddresses;
    };
    for (const ZoneInUse& used : zones) {
        if (checks.count(used.Zone))
            continue;
        ZoneCheck& check = checks[used.Zone];
        auto ask = [&](const std::string& name) {
            LookupResult result = LookUp(name);
            SayLookup(name, result);
            check.Slowest = std::max(check.Slowest, result.Seconds);
            return result;
        };
        const LookupResult listed = ask(varnok::kListedTestEntry + ("." + used.Zone));
        const LookupResult not_listed = ask(varnok::kUnlistedTestEntry + ("." + used.Zone));
        check.Judged = JudgeZone(listed.Result, not_listed.Result, invents);
        check.Slow = check.Slowest > kSlowLookup;
    }
    return true;
}

// What the verdicts come to, for the summary and "what to do": the zones of each piece of
// advice, in the order of the verdicts (a refusal's advice depends on its error code), the
// count of each verdict, the slow zones.
struct Findings {
    std::map<std::pair<Verdict, Address>, std::vector<std::string>> ByAdvice;
    std::map<Verdict, std::size_t> Counts;
    std::vector<std::string> Slow;
    bool AllWell = true;
    bool NoneAnswered = false;      // every zone asked got no answer: DNS itself is silent
};

// SayVerdicts: the "zone <name>: <verdict>[ slow]" line of each zone, in file order.
static Findings SayVerdicts(const std::vector<ZoneInUse>& zones,
                            std::map<std::string, ZoneCheck>& checks)
{
    Findings found;
    found.NoneAnswered = !checks.empty();
    for (const ZoneInUse& used : zones) {
        const ZoneCheck& check = checks[used.Zone];
        const Verdict verdict = check.Judged.Result;
        Say("zone " + used.Zone + ": " + VerdictName(verdict) + (check.Slow ? " slow" : ""));
        ++found.Counts[verdict];
        AddOnce(found.ByAdvice[{verdict, check.Judged.Code}], used.Zone);
        if (check.Slow)
            AddOnce(found.Slow, used.Zone);
        if (verdict != Verdict::kOk && verdict != Verdict::kUnchecked)
            found.AllWell = false;
        if (verdict != Verdict::kNoAnswer)
            found.NoneAnswered = false;
    }
    return found;
}

// SaySummary: the notes to fix, then the count of each verdict in the run's language ("2 ok,
// 1 no-test-entry") and of the slow zones.
static void SaySummary(const Findings& found, std::size_t zones, std::size_t notes_to_fix)
{
    std::string tally;
    for (const auto& entry : found.Counts) {
        if (!tally.empty())
            tally += Message(CurrentLanguage, Text::kListSeparator);
        tally += Message(CurrentLanguage, Text::kVerdictCount,
                         {std::to_string(entry.second), VerdictName(entry.first)});
    }
    if (notes_to_fix != 0)
        Say(Text::kNotesSummary, {std::to_string(notes_to_fix)});
    if (found.Slow.empty())
        Say(Text::kSummary, {std::to_string(zones), tally});
    else
        Say(Text::kSummarySlow, {std::to_string(zones), tally, std::to_string(found.Slow.size())});
}

// SayWhatToDo: the fix of each note, then the advice of each verdict that is not ok, with its
// zones, then each slow zone's cost; the notes' lines come first, as in the summary.
static void SayWhatToDo(const std::vector<LineNote>& notes_to_fix, const Findings& found,
                        const std::map<std::string, ZoneCheck>& checks, std::size_t zones,
                        const std::string& list)
{
    Say(Text::kWhatToDo);
    SayNoteFixes(notes_to_fix);
    for (const auto& entry : found.ByAdvice) {
        const Verdict verdict = entry.first.first;
        if (verdict == Verdict::kOk || verdict == Verdict::kUnchecked)
            continue;
        std::string names;
        for (const std::string& zone : entry.second)
            names += (names.empty() ? "" : ", ") + zone;    // names: ASCII in both languages
        // When no zone answers at all, the fault is DNS itself, not each zone's name.
        const Said advice = found.NoneAnswered ? Said{Text::kAdviceDnsSilent, {}}
                                               : VerdictAdvice({verdict, entry.first.second}, list);
        Say(Text::kAdviceLine, {VerdictName(verdict), names,
                                Message(CurrentLanguage, advice.Id, advice.Arguments)});
    }
    for (const std::string& zone : found.Slow) {
        const double seconds = checks.at(zone).Slowest;
        const double cost = kTypicalAddresses * static_cast<double>(zones) * seconds;
        Say(Text::kAdviceSlow, {zone, FormatSeconds(seconds), std::to_string(kTypicalAddresses),
                                std::to_string(zones), FormatSeconds(cost)});
    }
}

int RunZones(const Options& options, const std::string& dll)
{
    std::string path, delivered, file;
    if (!ReadZoneList(options, dll, path, delivered, file))
        return 1;
    const ZoneListReview review = ReviewZoneList(delivered, file);
    Say(Text::kReviewHeading, {path, std::to_string(review.Zones.size()),
                               std::to_string(review.Notes.size())});
    std::vector<LineNote> notes_to_fix;
    for (const LineNote& note : review.Notes) {
        SayNote(note);
        if (NeedsAttention(note))
            notes_to_fix.push_back(note);
    }
    if (review.Zones.empty()) {
        Say(Text::kNothingChecked);
        if (!notes_to_fix.empty()) {
            Say(Text::kWhatToDo);
            SayNoteFixes(notes_to_fix);
        }
        return 1;
    }
    std::map<std::string, ZoneCheck> checks;
    if (!options.Offline && !AskZones(review.Zones, checks))
        return 1;
    const Findings found = SayVerdicts(review.Zones, checks);
    SaySummary(found, review.Zones.size(), notes_to_fix.size());
    if (!notes_to_fix.empty() || !found.AllWell || !found.Slow.empty())
        SayWhatToDo(notes_to_fix, found, checks, review.Zones.size(),
                    options.ZoneNames.empty() ? NameOf(path)
                                              : Message(CurrentLanguage, Text::kTheZoneList));
    return found.AllWell && ReviewStatus(review) == 0 ? 0 : 1;
}

}  // namespace varnok_try
