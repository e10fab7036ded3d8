// The activity log (varnok.log): one entry per zone read and per address checked.
//
// OpenActivityLog() creates or empties the file once per load and keeps it open for the rest
// of the process; when it cannot, it says so in a message box and every later entry is
// dropped. WriteActivityLog() writes one entry: a local-time stamp of kStampWidth characters, then the
// caller's text byte for byte (the caller ends it with CR LF). LogLock keeps the two writes
// of one entry together when several threads log at once.
#pragma once

namespace varnok {

void OpenActivityLog(const char* path);
void WriteActivityLog(const char* text);

}  // namespace varnok
