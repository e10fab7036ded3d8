// The zone list file on Windows: one text-mode read through a C-runtime descriptor.
#include "config/zone_list_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>

#include "config/zone_list_parse.h"

namespace varnok {

// Text mode delivers CR LF as LF and stops at a byte 0x1A. There is no second read: what the
// first one does not deliver is not looked at.
void LoadZoneList(const char* path, std::vector<std::string>& zones, LogSink log)
{
    const int fd = _sopen(path, _O_RDONLY | _O_TEXT, _SH_DENYNO);
    if (fd == -1) {
        MessageBoxA(nullptr, "Can't open RBL List File.", "Varnok Error", MB_OK);
        return;
    }
    std::vector<char> data(kZoneListReadMax);
    const int delivered = _read(fd, data.data(), kZoneListReadMax);
    if (delivered > 0) {
        for (const std::string& zone : ParseZoneList(data.data(), delivered)) {
            zones.push_back(zone);
            log(("RBL: " + zone + "\r\n").c_str());
        }
    }
    _close(fd);
}

}  // namespace varnok
