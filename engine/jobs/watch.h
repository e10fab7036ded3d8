// The watch: the zone list the mail client uses checked as the doctor checks it, each used
// zone's verdict compared with the last watch of the same list, the watch kept in the list's
// history, and the addresses the mail client checked since the last watch counted in the
// plug-in's log. When DNS itself does not answer (no network), nothing is compared and nothing
// is kept. What the watch comes to is portable (watch.cpp); the doctor's run, the history's
// file and the log are Windows' (watch_run.cpp).
#pragma once

#include <string>
#include <vector>

#include "engine/findings/watch_history.h"
#include "engine/jobs/doctor.h"

namespace varnok_engine {

enum class HistoryProblem {
    kNone,
    kNoFolder,          // no user data folder: Error says why
    kCannotRead,        // Error says why
    kCorrupt,           // not a history this program wrote: it starts again
};

struct WatchReport {
    std::string Dll;                    // the plug-in whose list is watched
    DoctorReport Doctor;
    bool DnsSilent = false;             // DNS itself gave no answer: nothing compared or kept
    Watch Now;                          // Noticed: the zones to notify about now
    bool HasLast = false;
    Watch Last;                         // the last watch of this list, when HasLast
    std::vector<VerdictChange> Changes;
    std::vector<WatchedZone> Bad;       // the used zones bad now, in file order
    std::string HistoryPath;            // "" without a user data folder
    HistoryProblem Read = HistoryProblem::kNone;
    unsigned long ReadError = 0;
    bool Kept = false;                  // the watch was added to the history
    unsigned long WriteError = 0;       // why it could not be
    long Checked = -1;                  // addresses the mail client checked since the last
                                        // watch (the first: since it started); -1: no log
    int Status = 1;                     // 1 when a used zone is bad or the list cannot be read
};

// WatchOf: the watch at when of the doctor's verdicts: each used zone once, in file order.
Watch WatchOf(const DoctorReport& doctor, const std::string& when);

// CompareWithLast: report's Now compared with the last watch in history (Last, Changes), its
// bad zones (Bad); with notices, the bad zones not yet noticed today (Now.Noticed).
void CompareWithLast(WatchReport& report, const WatchHistory& history, bool notices);

// WatchMeaning: what a bad zone does to the user's mail, one sentence naming the zone.
Said WatchMeaning(const WatchedZone& zone);

// WatchStatus: 1 when the list cannot be used or a used zone is bad now, else 0 (DNS silent
// included: an offline morning raises no alarm).
int WatchStatus(const WatchReport& report);

// ChecksSince: the addresses the log's lines say were checked after since ("YYYY-MM-DD
// hh:mm:ss"; "" counts them all).
long ChecksSince(const std::vector<std::string>& log_lines, const std::string& since);

// What the watch is given: the plug-in (its list is the one beside it), and whether the run
// shows notices (then the zones noticed are kept, so that each is noticed once a day).
struct WatchJob {
    std::string Dll;
    bool DllNamed = false;
    bool Notices = false;
};

// WatchedPlugIn: the plug-in a watch checks: the one named (a DLL or its folder), else the
// one Install copied into, else the varnok.dll in program_folder. A full path.
std::string WatchedPlugIn(const std::string& named, const std::string& program_folder);

// RunWatch: the watch of the job's plug-in, through the system resolver.
WatchReport RunWatch(const WatchJob& job);

// ReadHistory: the history at path (missing: empty); problem and error say what went wrong.
WatchHistory ReadHistory(const std::string& path, HistoryProblem& problem, unsigned long& error);

// HistoryPathOf: where the history of the list beside dll is kept; "" when the user data
// folder cannot be had (error says why).
std::string HistoryPathOf(const std::string& dll, unsigned long& error);

}  // namespace varnok_engine
