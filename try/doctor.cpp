// The zone list doctor.
#include "try/doctor.h"

#include <algorithm>
#include <map>
#include <vector>

#include "contract/contract.h"
#include "try/files.h"
#include "try/lookups.h"
#include "try/say.h"
#include "try/verdicts.h"
#include "try/zone_list_review.h"

namespace varnok_try {

using namespace varnok_tools;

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
    return true;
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

    // Each name once: a zone listed twice is asked twice by the plug-in, with the same answer.
    std::map<std::string, ZoneCheck> checks;
    if (!options.Offline) {
        Winsock winsock;
        if (winsock.Error()) {
            SayWinsockFailed(winsock.Error());
            return 1;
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
        for (const ZoneInUse& used : review.Zones) {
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
    }

    // The zones of each piece of advice, in the order of the verdicts; a refusal's advice
    // depends on its error code.
    std::map<std::pair<Verdict, Address>, std::vector<std::string>> by_advice;
    std::map<Verdict, std::size_t> counts;
    std::vector<std::string> slow;
    bool all_well = true, none_answered = !checks.empty();
    for (const ZoneInUse& used : review.Zones) {
        const ZoneCheck& check = checks[used.Zone];
        const Verdict verdict = check.Judged.Result;
        Say("zone " + used.Zone + ": " + VerdictName(verdict) + (check.Slow ? " slow" : ""));
        ++counts[verdict];
        AddOnce(by_advice[{verdict, check.Judged.Code}], used.Zone);
        if (check.Slow)
            AddOnce(slow, used.Zone);
        if (verdict != Verdict::kOk && verdict != Verdict::kUnchecked)
            all_well = false;
        if (verdict != Verdict::kNoAnswer)
            none_answered = false;
    }

    // The count of each verdict, in the run's language: "2 ok, 1 no-test-entry".
    std::string tally;
    for (const auto& entry : counts) {
        if (!tally.empty())
            tally += Message(CurrentLanguage, Text::kListSeparator);
        tally += Message(CurrentLanguage, Text::kVerdictCount,
                         {std::to_string(entry.second), VerdictName(entry.first)});
    }
    // The notes' lines come first in the summary and in "what to do", the verdicts' after.
    if (!notes_to_fix.empty())
        Say(Text::kNotesSummary, {std::to_string(notes_to_fix.size())});
    if (slow.empty())
        Say(Text::kSummary, {std::to_string(review.Zones.size()), tally});
    else
        Say(Text::kSummarySlow, {std::to_string(review.Zones.size()), tally,
                                 std::to_string(slow.size())});
    if (!notes_to_fix.empty() || !all_well || !slow.empty()) {
        Say(Text::kWhatToDo);
        SayNoteFixes(notes_to_fix);
        for (const auto& entry : by_advice) {
            const Verdict verdict = entry.first.first;
            if (verdict == Verdict::kOk || verdict == Verdict::kUnchecked)
                continue;
            std::string zones;
            for (const std::string& zone : entry.second)
                zones += (zones.empty() ? "" : ", ") + zone;    // names: ASCII in both languages
            // When no zone answers at all, the fault is DNS itself, not each zone's name.
            const Said advice = none_answered ? Said{Text::kAdviceDnsSilent, {}}
                                              : VerdictAdvice({verdict, entry.first.second});
            Say(Text::kAdviceLine, {VerdictName(verdict), zones,
                                    Message(CurrentLanguage, advice.Id, advice.Arguments)});
        }
        for (const std::string& zone : slow) {
            const double seconds = checks[zone].Slowest;
            const double cost = kTypicalAddresses * static_cast<double>(review.Zones.size()) * seconds;
            Say(Text::kAdviceSlow, {zone, FormatSeconds(seconds), std::to_string(kTypicalAddresses),
                                    std::to_string(review.Zones.size()), FormatSeconds(cost)});
        }
    }
    return all_well && ReviewStatus(review) == 0 ? 0 : 1;
}

}  // namespace varnok_try
