// Saving the zone list as a careful editor does: the list on disk compared with the bytes the
// window read (a list changed meanwhile is not overwritten unless the user says so), a backup
// (varnok.rbl.bak), the new bytes written to a file beside the list and flushed, then moved
// over the list in one step, so that a failure at any point leaves the old list whole.
#pragma once

#include <windows.h>

#include <string>

namespace varnok_window {

struct SaveOutcome {
    enum Kind { kSaved, kChangedOnDisk, kFailed } Result = kFailed;
    bool Backup = false;        // kSaved: the old list was kept as Path + ".bak"
    DWORD Error = 0;            // kFailed: the failed call's error
};

constexpr char kBackupExtension[] = ".bak";

// SaveZoneListFile: bytes written as the list at path. as_read is what the window read of it
// (existed: whether there was a list then); overwrite: the user said to replace a list that
// changed on disk since.
SaveOutcome SaveZoneListFile(const std::string& path, const std::string& bytes,
                             const std::string& as_read, bool existed, bool overwrite);

}  // namespace varnok_window
