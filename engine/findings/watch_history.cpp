// The watch's history: its text, its bound, its file name, and the changes between watches.
#include "engine/findings/watch_history.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <utility>

namespace varnok_engine {

static const char kHistoryHeading[] = "varnok watch history";

bool IsBad(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kOk:
    case Verdict::kDomainList:      // never hits an address: useless, but harms no mail
    case Verdict::kUnchecked:
        return false;
    default:
        return true;
    }
}

std::string HistoryText(const WatchHistory& history)
{
    std::string text = std::string(kHistoryHeading) + "\r\n";
    for (const Watch& watch : history.Watches) {
        text += "watch " + watch.When + "\r\n";
        for (const WatchedZone& zone : watch.Zones) {
            text += "zone " + zone.Zone + " " + VerdictName(zone.Judged.Result);
            if (zone.Judged.Code != 0)
                text += " " + FormatAddress(zone.Judged.Code);
            text += "\r\n";
        }
        for (const std::string& zone : watch.Noticed)
            text += "noticed " + zone + "\r\n";
    }
    return text;
}

// VerdictNamed: the verdict whose name is name; false when none is.
static bool VerdictNamed(const std::string& name, Verdict& verdict)
{
    for (int i = 0; i <= static_cast<int>(Verdict::kUnchecked); ++i) {
        if (name == VerdictName(static_cast<Verdict>(i))) {
            verdict = static_cast<Verdict>(i);
            return true;
        }
    }
    return false;
}

// DottedAddress: "a.b.c.d" into address; false for anything else.
static bool DottedAddress(const std::string& text, Address& address)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    char end = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &a, &b, &c, &d, &end) != 4 || a > 255 ||
        b > 255 || c > 255 || d > 255)
        return false;
    address = static_cast<Address>(a) << 24 | static_cast<Address>(b) << 16 |
              static_cast<Address>(c) << 8 | static_cast<Address>(d);
    return FormatAddress(address) == text;      // no leading zeros, no blanks
}

// IsWhen: "YYYY-MM-DD hh:mm:ss", digits where digits stand.
static bool IsWhen(const std::string& when)
{
    static const char kForm[] = "0000-00-00 00:00:00";
    if (when.size() != sizeof kForm - 1)
        return false;
    for (std::size_t i = 0; i < when.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(when[i])) != 0;
        if (kForm[i] == '0' ? !digit : when[i] != kForm[i])
            return false;
    }
    return true;
}

// ReadLine: one line of the history after its heading into history; false when it is none.
static bool ReadLine(const std::string& line, WatchHistory& history)
{
    std::istringstream words(line);
    std::string kind, zone, verdict, code, more;
    words >> kind;
    if (kind == "watch") {
        const std::string when = line.substr(6);
        if (!IsWhen(when))
            return false;
        history.Watches.push_back({when, {}, {}});
        return true;
    }
    if (history.Watches.empty())
        return false;
    Watch& watch = history.Watches.back();
    if (kind == "noticed" && (words >> zone) && !(words >> more)) {
        watch.Noticed.push_back(zone);
        return true;
    }
    WatchedZone watched;
    if (kind != "zone" || !(words >> watched.Zone >> verdict) ||
        !VerdictNamed(verdict, watched.Judged.Result))
        return false;
    if ((words >> code) && !DottedAddress(code, watched.Judged.Code))
        return false;
    if (words >> more)
        return false;
    watch.Zones.push_back(watched);
    return true;
}

bool ReadHistoryText(const std::string& text, WatchHistory& history)
{
    history = WatchHistory();
    if (text.empty())
        return true;
    std::size_t at = 0;
    bool heading = true;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            break;              // a last line without its line end: the write stopped
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        const bool read = heading ? line == kHistoryHeading : ReadLine(line, history);
        heading = false;
        if (!read) {
            history = WatchHistory();
            return false;
        }
    }
    if (at != text.size() || heading) {
        history = WatchHistory();
        return false;
    }
    return true;
}

void AddWatch(WatchHistory& history, Watch now)
{
    history.Watches.push_back(std::move(now));
    if (history.Watches.size() > kWatchesKept)
        history.Watches.erase(history.Watches.begin(),
                              history.Watches.end() - static_cast<long>(kWatchesKept));
}

std::string HistoryFileName(const std::string& list_path)
{
    // FNV-1a over the path in lower case: Windows' paths ignore the case of their letters.
    std::uint32_t hash = 2166136261u;
    for (const char c : list_path) {
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    const std::size_t slash = list_path.find_last_of("\\/");
    const std::string name = list_path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string cleaned;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        cleaned += byte < 0x80 && std::isalnum(byte) ? static_cast<char>(std::tolower(byte)) : '-';
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return "watch-" + cleaned.substr(0, 40) + "-" + hex + ".txt";
}

static bool SameVerdict(const ZoneVerdict& a, const ZoneVerdict& b)
{
    return a.Result == b.Result && a.Code == b.Code;
}

std::vector<VerdictChange> ChangesSince(const Watch& last, const Watch& now)
{
    std::vector<VerdictChange> changes;
    for (const WatchedZone& zone : now.Zones) {
        const auto before = std::find_if(last.Zones.begin(), last.Zones.end(),
                                         [&](const WatchedZone& w) { return w.Zone == zone.Zone; });
        if (before == last.Zones.end()) {
            if (IsBad(zone.Judged.Result))
                changes.push_back({zone.Zone, ZoneVerdict(), zone.Judged});
        } else if (!SameVerdict(before->Judged, zone.Judged)) {
            changes.push_back({zone.Zone, before->Judged, zone.Judged});
        }
    }
    return changes;
}

std::string DayOf(const std::string& when)
{
    return when.substr(0, 10);
}

bool NoticedOn(const WatchHistory& history, const std::string& zone, const std::string& day)
{
    return std::any_of(history.Watches.begin(), history.Watches.end(), [&](const Watch& watch) {
        return DayOf(watch.When) == day &&
               std::find(watch.Noticed.begin(), watch.Noticed.end(), zone) != watch.Noticed.end();
    });
}

}  // namespace varnok_engine
