// The zone list doctor.
#include "try/doctor.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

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
    Say("no zone list: " + path + " does not exist.");
    Say("The plug-in reads its zones from the file of this name beside the DLL; without it,");
    Say("it checks nothing, and at the mail client's start it shows the message box");
    Say("\"Can't open RBL List File.\" (which may not show when run from a console).");
    Say("Write the zones you want into it, one a line.");
}

const char kNothingChecked[] = "0 zones read: the plug-in would check nothing";
static const char kWhatToDo[] = "what to do:";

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
    Verdict Result = Verdict::kUnchecked;
    bool Slow = false;
    double Slowest = 0;
};

int RunZones(const Options& options, const std::string& dll)
{
    const std::string path = !options.ZoneFile.empty() ? options.ZoneFile
                                                       : BesideModule(dll, ".rbl");
    if (!Exists(path) || IsFolder(path)) {
        if (IsFolder(path)) {
            Say("the zone list " + path + " is a folder, not a file");
        } else if (!options.ZoneFile.empty()) {
            // A name the user typed: the plug-in's own rules are beside the point.
            Say("no zone list: " + path + " does not exist.");
            Say("Check the name, or give --zones alone for the varnok.rbl beside varnok.dll.");
        } else {
            SayNoZoneList(path);
        }
        return 1;
    }
    std::string delivered, file;
    const DWORD error = ReadFileBytes(path, file);
    if (error || !ReadAsPlugInDoes(path, delivered)) {
        Say("cannot read the zone list " + path + ": " + ErrorText(error ? error : GetLastError()));
        return 1;
    }
    // A saved message given as the zone list: its header lines are no zones to look up.
    const std::string field = MessageHeaderField(file);
    if (!field.empty()) {
        Say(Text::kZoneListIsMessage, {path, field});
        Say(Text::kZoneListIsMessageFix, {path});
        return 1;
    }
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
        Say(kNothingChecked);
        if (!notes_to_fix.empty()) {
            Say(kWhatToDo);
            SayNoteFixes(notes_to_fix);
        }
        return 1;
    }

    // Each name once: a zone listed twice is asked twice by the plug-in, with the same answer.
    std::map<std::string, ZoneCheck> checks;
    if (!options.Offline) {
        Say("resolver check: 2.0.0.127 must be listed, 1.0.0.127 must not:");
        Winsock winsock;
        for (const ZoneInUse& used : review.Zones) {
            if (checks.count(used.Zone))
                continue;
            ZoneCheck& check = checks[used.Zone];
            auto ask = [&](const std::string& name) {
                LookupResult result = LookUp(name);
                Say("  " + name + ": " +
                    (result.Addresses.empty() ? "no answer" : FormatAddresses(result.Addresses)) +
                    " (" + FormatSeconds(result.Seconds) + ")");
                check.Slowest = std::max(check.Slowest, result.Seconds);
                return result;
            };
            const LookupResult listed = ask("2.0.0.127." + used.Zone);
            const LookupResult not_listed = ask("1.0.0.127." + used.Zone);
            check.Result = ZoneVerdict(listed.Addresses, not_listed.Addresses);
            check.Slow = check.Slowest > kSlowLookup;
        }
    }

    std::map<Verdict, std::vector<std::string>> by_verdict;
    std::vector<std::string> slow;
    bool all_well = true;
    for (const ZoneInUse& used : review.Zones) {
        const ZoneCheck& check = checks[used.Zone];
        Say("zone " + used.Zone + ": " + VerdictName(check.Result) + (check.Slow ? " slow" : ""));
        std::vector<std::string>& zones = by_verdict[check.Result];
        if (std::find(zones.begin(), zones.end(), used.Zone) == zones.end())
            zones.push_back(used.Zone);
        if (check.Slow && std::find(slow.begin(), slow.end(), used.Zone) == slow.end())
            slow.push_back(used.Zone);
        if (check.Result != Verdict::kOk && check.Result != Verdict::kUnchecked)
            all_well = false;
    }

    std::string summary = "summary: " + Counted(review.Zones.size(), "zone", "zones") + " used:";
    bool first = true;
    for (const auto& entry : by_verdict) {
        std::size_t count = 0;
        for (const ZoneInUse& used : review.Zones)
            count += checks[used.Zone].Result == entry.first;
        summary += std::string(first ? " " : ", ") + std::to_string(count) + " " +
                   VerdictName(entry.first);
        first = false;
    }
    if (!slow.empty())
        summary += "; " + std::to_string(slow.size()) + " slow";
    // The notes' lines come first in the summary and in "what to do", the verdicts' after.
    if (!notes_to_fix.empty())
        Say(Text::kNotesSummary, {std::to_string(notes_to_fix.size())});
    Say(summary);
    if (!notes_to_fix.empty() || !all_well || !slow.empty()) {
        Say(kWhatToDo);
        SayNoteFixes(notes_to_fix);
        for (const auto& entry : by_verdict) {
            if (entry.first == Verdict::kOk || entry.first == Verdict::kUnchecked)
                continue;
            std::string zones;
            for (const std::string& zone : entry.second)
                zones += (zones.empty() ? "" : ", ") + zone;
            Say(std::string("  ") + VerdictName(entry.first) + " (" + zones + "): " +
                VerdictAdvice(entry.first));
        }
        for (const std::string& zone : slow) {
            const double seconds = checks[zone].Slowest;
            char cost[64];
            std::snprintf(cost, sizeof cost, "%.1f s",
                          kTypicalAddresses * static_cast<double>(review.Zones.size()) * seconds);
            Say("  slow (" + zone + "): a lookup took " + FormatSeconds(seconds) +
                ", and the mail client waits for every lookup, addresses x zones x that time:"
                " a message with " + std::to_string(kTypicalAddresses) + " addresses and your " +
                std::to_string(review.Zones.size()) + " zones waits about " + cost +
                "; use a nearer resolver, or drop the zone");
        }
    }
    return all_well && ReviewStatus(review) == 0 ? 0 : 1;
}

}  // namespace varnok_try
