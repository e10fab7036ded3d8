// The zone list doctor: the notes on each line of the zone list, then each zone's test
// entries asked through the user's resolver, a verdict a zone, what the verdicts come to
// (the count of each, the zones of each piece of advice, the slow zones) and the exit status.
// The job returns all of it as data and tells each zone's verdict as it comes and each lookup
// in the zones' order; the zones are asked at once, a bounded number of lookups in flight, so
// that a list with silent zones waits about one time-out, not one a zone. The asking, through
// lookup seams, and what the verdicts come to are portable (doctor.cpp); the zone list's read
// and the system resolver are Windows' (doctor_run.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/findings/lookup_session.h"
#include "engine/findings/verdicts.h"
#include "engine/findings/zone_list_review.h"
#include "engine/jobs/run_options.h"
#include "engine/jobs/zone_list_input.h"

namespace varnok_engine {

constexpr double kSlowLookup = 1.0;         // seconds; the mail client waits for each lookup
constexpr int kTypicalAddresses = 5;        // addresses in a message header, for the cost

// One lookup the doctor made, and why: a test entry of a zone, or the .invalid name (Probe),
// asked for a zone's odd answers or, when no zone got an answer, to tell DNS itself from the
// zones (ForSilence).
struct DoctorLookup {
    LookupRecord Lookup;
    bool Probe = false;
    bool ForSilence = false;
};

// What the test entries of one zone came to (a zone listed twice is asked once).
struct ZoneCheck {
    ZoneVerdict Judged;
    double Slowest = 0;         // seconds, of its two lookups
    bool Slow = false;
};

// One piece of advice: a verdict (with its error code) and the zones it holds, in file order.
struct AdviceGroup {
    ZoneVerdict Judged;
    std::vector<std::string> Zones;
};

// A slow zone and its slowest lookup.
struct SlowZone {
    std::string Zone;
    double Seconds = 0;
};

// What the verdicts come to, for the summary and "what to do".
struct DoctorSummary {
    std::vector<std::pair<Verdict, std::size_t>> Counts;   // in the order of the verdicts
    std::vector<AdviceGroup> Advice;    // the verdicts other than ok and unchecked, in order
    std::vector<SlowZone> Slow;         // in file order
    double Wait = 0;                    // seconds a message of kTypicalAddresses addresses waits
    bool AllWell = true;                // no verdict other than ok and unchecked
    bool DnsSilent = false;             // no zone and not the .invalid name got an answer
};

// EveryZoneUnanswered: whether every zone asked got no answer (none asked: false); then the
// .invalid name, which any working DNS server answers, tells DNS itself from the zones.
bool EveryZoneUnanswered(const std::map<std::string, ZoneCheck>& checks);

// SumUp: the verdict of each zone in use (checks: by zone; none for an unchecked one);
// probe_answered: whether the .invalid name got an answer, asked when every zone got none.
// The wait a message costs is each line's zone at its own time, for every address: the
// plug-in asks every address in every zone, one lookup after another.
DoctorSummary SumUp(const std::vector<ZoneInUse>& zones,
                    const std::map<std::string, ZoneCheck>& checks, bool probe_answered);

// AdviceFor: what to do about group, one sentence; list is the zone list as the person knows
// it. When neither a zone nor the .invalid name got an answer, the fault is DNS itself; a zone
// that gets none while other names do is the zone's own (VerdictAdvice says what it may be).
Said AdviceFor(const AdviceGroup& group, const DoctorSummary& summary, const std::string& list);

// NeedsWhatToDo: whether the doctor has anything to advise: a note to fix, a verdict not ok,
// a slow zone.
bool NeedsWhatToDo(const std::vector<LineNote>& notes_to_fix, const DoctorSummary& summary);

// NotesToFix: the review's notes that need attention, in line order.
std::vector<LineNote> NotesToFix(const ZoneListReview& review);

// What the doctor found.
struct DoctorReport {
    std::vector<Note> PlugIn;           // why the plug-in's file is none; the list is read all
                                        // the same, and the status is 1
    ZoneListInput List;                 // Problem not kNone: nothing else was done
    ZoneListReview Review;
    std::vector<LineNote> NotesToFix;
    bool Offline = false;               // no lookup asked: every verdict unchecked
    int WinsockError = 0;               // WSAStartup's error: no lookup could be made
    std::vector<DoctorLookup> Lookups;  // the test entries in the zones' order, the probe
                                        // where it was needed
    std::map<std::string, ZoneCheck> Checks;
    DoctorSummary Summary;              // when lookups were made or Offline
    bool Checked = false;               // the verdicts stand: Summary holds them
    int Status = 1;                     // the exit status: 0 all well, else 1
};

// DoctorStatus: 0 when the plug-in's file may be one, the list is read, its zones are used
// as written and every zone checked is ok; else 1.
int DoctorStatus(const DoctorReport& report);

// What the doctor is given: the zone list, whether to leave the lookups out, and how many
// test entries it asks at once (as many as a dry run asks unless told).
struct DoctorJob {
    ZoneListSource Source;
    bool Offline = false;
    int InFlight = kDefaultParallel;
};

// The doctor's calls as it goes: Reviewed once the list is read and reviewed, Asking when
// the lookups begin (each may take seconds), Judged with each zone's verdict as soon as its
// test entries are answered (in the order the answers come), Asked with each lookup in the
// zones' order (a lookup waits for the zones before it).
struct DoctorProgress {
    std::function<void(const DoctorReport&)> Reviewed;
    std::function<void()> Asking;
    std::function<void(const std::string& zone, const ZoneCheck&)> Judged;
    std::function<void(const DoctorLookup&)> Asked;
};

// Lookups in flight: Start asks a name and returns at once; Next waits for the answer of a
// lookup started and not yet returned, whichever comes first, and returns it with the
// number its Start was given. Both are called on the job's thread; every Start is matched by
// one Next.
struct LookupsInFlight {
    std::function<void(std::size_t number, const std::string& name)> Start;
    std::function<std::pair<std::size_t, LookupRecord>()> Next;
};

// AskZones: each zone of report's review asked through flight, at most in_flight lookups at
// once, a verdict a zone (Lookups, Checks), and what the verdicts come to (Summary, Checked).
// Each name is asked once (a zone listed twice is asked twice by the plug-in, with the same
// answer). The .invalid name is asked through dns in a lookup session of this call's own,
// once, by the first zone whose answers need it, or at the end when no zone got an answer: a
// DNS server that answers it works, and the silence is the zones' own.
void AskZones(DoctorReport& report, const LookupSeam& dns, const LookupsInFlight& flight,
              int in_flight, const DoctorProgress& progress);

// RunDoctor: the doctor on the job's zone list, through the system resolver.
DoctorReport RunDoctor(const DoctorJob& job, const DoctorProgress& progress);

}  // namespace varnok_engine
