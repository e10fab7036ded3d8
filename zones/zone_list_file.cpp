// The zone list file on Windows: read as zones/zone_list_read.h reads it, each zone appended
// and logged while the file is still open.
#include "zones/zone_list_file.h"

#include <windows.h>

#include "contract/contract.h"
#include "zones/zone_list_parse.h"
#include "zones/zone_list_read.h"

namespace varnok {

void LoadZoneList(const char* path, std::vector<std::string>& zones, LogSink log)
{
    const bool opened = ReadZoneListFile(path, [&](const char* data, std::size_t size) {
        for (const std::string& zone : ParseZoneList(data, size)) {
            zones.push_back(zone);
            log((kZoneLogPrefix + zone + kLogLineEnd).c_str());
        }
    });
    if (!opened)
        MessageBoxA(nullptr, kNoZoneListText, kErrorCaption, MB_OK);
}

}  // namespace varnok
