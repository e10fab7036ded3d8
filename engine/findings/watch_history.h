// The watch's history of one zone list: each watch's time and each used zone's verdict, and
// the zones whose notice was shown, oldest first, kept as text in a file of its own, and
// what changed between two watches. A verdict is bad when the plug-in would flag good mail
// or make the mail client wait under it. Portable: the file's place and its read and write
// are the Windows side's (engine/jobs/watch_run.cpp).
//
// The file, lines ending in CR LF:
//   varnok watch history
//   watch 2027-01-03 09:14:05
//   zone bl.example.org ok
//   zone zen.example.net refuses-resolver 127.255.255.254
//   noticed zen.example.net
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/findings/verdicts.h"

namespace varnok_engine {

// A year of daily checks, and a few more for the checks at logon.
constexpr std::size_t kWatchesKept = 400;

struct WatchedZone {
    std::string Zone;
    ZoneVerdict Judged;
};

// One watch: when (local time, "YYYY-MM-DD hh:mm:ss"), each used zone's verdict in file
// order (a zone listed twice once), and the zones a notice was shown for.
struct Watch {
    std::string When;
    std::vector<WatchedZone> Zones;
    std::vector<std::string> Noticed;
};

struct WatchHistory {
    std::vector<Watch> Watches;     // oldest first
};

// IsBad: whether the plug-in flags good mail or makes the mail client wait under verdict.
bool IsBad(Verdict verdict);

// HistoryText: history as its file's bytes.
std::string HistoryText(const WatchHistory& history);

// ReadHistoryText: text (a file's bytes) into history. Returns false, history empty, when
// text is not a history this program wrote; "" is an empty history.
bool ReadHistoryText(const std::string& text, WatchHistory& history);

// AddWatch: now at the end of history, the oldest dropped past kWatchesKept.
void AddWatch(WatchHistory& history, Watch now);

// HistoryFileName: the history's file name for the zone list at list_path (its full path):
// the file name cleaned to letters, digits and '-', then a hash of the whole path, the case of
// its letters aside, so that two lists of the same name in two folders keep apart.
std::string HistoryFileName(const std::string& list_path);

// A zone whose verdict changed since the last watch (Before unchecked: it was not used then).
struct VerdictChange {
    std::string Zone;
    ZoneVerdict Before;
    ZoneVerdict Now;
};

// ChangesSince: the zones of now whose verdict is not last's, in now's order; a zone new to
// the list is a change only when it is bad.
std::vector<VerdictChange> ChangesSince(const Watch& last, const Watch& now);

// NoticedOn: whether a notice for zone was shown on day ("YYYY-MM-DD") by a watch in history.
bool NoticedOn(const WatchHistory& history, const std::string& zone, const std::string& day);

// DayOf: the "YYYY-MM-DD" of a watch's When.
std::string DayOf(const std::string& when);

}  // namespace varnok_engine
