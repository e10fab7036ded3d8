// The log seam: where the check and the zone list load hand their activity-log entries. The
// plug-in hands in WriteActivityLog (log/activity_log.h); tests hand in a function that keeps
// what it is given.
#pragma once

namespace varnok {

// LogSink: takes one entry's text, which the caller ends with CR LF; the sink writes the stamp
// before it.
using LogSink = void (*)(const char* text);

}  // namespace varnok
