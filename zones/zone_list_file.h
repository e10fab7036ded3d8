// Reading the zone list file (varnok.rbl) at load.
#pragma once

#include <string>
#include <vector>

#include "log/log_sink.h"

namespace varnok {

// LoadZoneList: appends the zones of the file at path to zones, handing "RBL: <zone>\r\n" to
// log right after each is appended. A file that cannot be opened is shown in a message box;
// the list then stays as it was and the load goes on.
void LoadZoneList(const char* path, std::vector<std::string>& zones, LogSink log);

}  // namespace varnok
