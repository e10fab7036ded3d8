// The texts and numbers that others read from the plug-in or ask as it does: the header lines
// the mail client adds and a user's filter rules match, the activity log's entries, the
// message boxes, and, for varnok-try, the lists' test entries and the Windows Sockets version.
// Each is written here once; the plug-in and varnok-try take them from here, while the tests
// keep copies of their own, which is what catches a change. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <string_view>

namespace varnok {

// The message's header ends at the first CR LF CR LF; the plug-in's detector counts the
// characters of it seen in a row, and kHeaderEnded of them end the header.
inline constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr int kHeaderEnded = sizeof kHeaderEnd - 1;

// The result header block: a hit line per query name that resolved, then the count line and
// the flag line, joined by CR LF; the flag line, always the last, has no line end.
inline constexpr char kHitLine[] = "X-Varnok-Hit: ";            // then the query name
inline constexpr char kHitCountLine[] = "X-Varnok-HitCount: ";  // then the hit lines' number
inline constexpr char kHitFlagLine[] = "X-Varnok-HitFlag: ";    // then 1 after any hit, else 0
inline constexpr char kBlockLineEnd[] = "\r\n";

// The block of a message without hits, whole, in storage that needs no allocation.
inline constexpr char kNoHitBlock[] = "X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0";
static_assert(
    [] {
        const std::string_view block = kNoHitBlock, count = kHitCountLine, flag = kHitFlagLine;
        const std::size_t flag_at = count.size() + 3;      // after the count's "0" and CR LF
        return block.substr(0, count.size()) == count &&
               block.substr(count.size(), 3) == "0\r\n" &&
               block.substr(flag_at, flag.size()) == flag &&
               block.substr(flag_at + flag.size()) == "0";
    }(),
    "the no-hit block is the count line with 0, then the flag line with 0");

// The activity log: each entry is the stamp, then a prefix and a name, then CR LF.
constexpr int kStampWidth = 20;                             // "YYYY/MM/DD hh:mm:ss "
inline constexpr char kZoneLogPrefix[] = "RBL: ";           // a zone read from the list
inline constexpr char kCheckLogPrefix[] = "check: ";        // an address checked, as written
inline constexpr char kLogLineEnd[] = "\r\n";

// The message boxes shown at load, each with OK alone; the load goes on after either.
inline constexpr char kErrorCaption[] = "Varnok Error";
inline constexpr char kNoLogText[] = "Can't open logfile.";             // the log cannot open
inline constexpr char kNoZoneListText[] = "Can't open RBL List File.";  // nor the zone list

// The test entries every DNS blacklist keeps, as the first labels of a query name: 127.0.0.2
// is listed and 127.0.0.1 is not.
inline constexpr char kListedTestEntry[] = "2.0.0.127";
inline constexpr char kUnlistedTestEntry[] = "1.0.0.127";

// The Windows Sockets version WSAStartup is asked for: 2.0, the major number in the low byte.
constexpr unsigned short kWinsockVersion = 0x0002;

}  // namespace varnok
