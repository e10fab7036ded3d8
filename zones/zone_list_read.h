// The zone list file read as the plug-in reads it: one text-mode read through a C-runtime
// descriptor, of at most kZoneListReadMax bytes. Text mode delivers CR LF as LF and stops at
// a byte 0x1A; what the one read does not deliver is not looked at. The plug-in's load and
// varnok-try's zone list doctor both read through it, so the doctor sees the bytes the
// plug-in parses. Windows only; it shows nothing, so a reader needs no window DLL.
#pragma once

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstddef>
#include <vector>

#include "zones/zone_list_parse.h"

namespace varnok {

// ReadZoneListDescriptor: reads the open text-mode descriptor fd once, calls on_read(data,
// size) with what the read delivered when it delivered anything, and closes fd. Returns what
// the read returned: -1 when it failed, which the plug-in ignores and varnok-try reports.
template <class OnRead>
int ReadZoneListDescriptor(int fd, OnRead&& on_read)
{
    std::vector<char> data(kZoneListReadMax);
    const int delivered = _read(fd, data.data(), kZoneListReadMax);
    // A read that fails (-1) is taken as an empty file, as the plug-in has always taken it:
    // the file opened, so there is no message box, and the load goes on without zones, which
    // the log shows by having no "RBL: " entry. The host has no way to be told more at load,
    // and refusing the load would take the client's other plug-in work with it.
    if (delivered > 0)
        on_read(static_cast<const char*>(data.data()), static_cast<std::size_t>(delivered));
    _close(fd);
    return delivered;
}

// ReadZoneListFile: opens the file at path, reads it once, calls on_read(data, size) with
// what the read delivered when it delivered anything, and closes the file. Returns false,
// having called nothing, when the file cannot be opened.
template <class OnRead>
bool ReadZoneListFile(const char* path, OnRead&& on_read)
{
    const int fd = _sopen(path, _O_RDONLY | _O_TEXT, _SH_DENYNO);
    if (fd == -1)
        return false;
    // A failed read is an empty file to the plug-in (above).
    static_cast<void>(ReadZoneListDescriptor(fd, on_read));
    return true;
}

}  // namespace varnok
