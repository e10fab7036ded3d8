// An activity-log entry read back from its line: the stamp, the prefix that says what the
// entry is (a zone read, an address checked) and the text after it. The reader of a log
// the plug-in wrote (varnok-try shows the zones its copy read) takes the line format from
// here rather than from offsets of its own. Portable.
#pragma once

#include <string_view>

namespace varnok {

enum class LogEntryKind {
    kZone,          // "RBL: " and a zone read from the zone list
    kCheck,         // "check: " and an address checked, as written
    kOther,         // a stamp, then no prefix the plug-in writes
    kNoEntry        // no stamp "YYYY/MM/DD hh:mm:ss " at the start: not an entry
};

struct LogEntry {
    LogEntryKind Kind = LogEntryKind::kNoEntry;
    std::string_view Stamp;     // with its blank; empty for kNoEntry
    std::string_view Text;      // after the prefix (kOther: after the stamp)
};

// ReadLogEntry: line, without its CR LF, as an entry; its views point into line.
LogEntry ReadLogEntry(std::string_view line);

}  // namespace varnok
