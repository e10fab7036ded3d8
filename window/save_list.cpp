// The zone list's save: compare, back up, write beside, move over.
#include "window/save_list.h"

#include "engine/windows/files.h"

namespace varnok_window {

using varnok_engine::WidePath;
using varnok_engine::WriteNewFile;

SaveOutcome SaveZoneListFile(const std::string& path, const std::string& bytes,
                             const std::string& as_read, bool existed, bool overwrite)
{
    SaveOutcome outcome;
    const bool exists = varnok_engine::Exists(path);
    if (!overwrite) {
        std::string now;
        const bool changed = exists != existed ||
                             (exists && (varnok_engine::ReadFileBytes(path, now) || now != as_read));
        if (changed) {
            outcome.Result = SaveOutcome::kChangedOnDisk;
            return outcome;
        }
    }
    if (exists) {
        if (!CopyFileW(WidePath(path).c_str(), WidePath(path + kBackupExtension).c_str(), FALSE)) {
            outcome.Error = GetLastError();
            return outcome;
        }
        outcome.Backup = true;
    }
    const std::string fresh = path + ".new";
    outcome.Error = WriteNewFile(fresh, bytes);
    if (!outcome.Error) {
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (exists ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(WidePath(fresh).c_str(), WidePath(path).c_str(), flags))
            outcome.Error = GetLastError();
    }
    if (outcome.Error) {
        // The new file goes; a failure to delete it leaves only a stray ".new" beside the list.
        DeleteFileW(WidePath(fresh).c_str());
        return outcome;
    }
    outcome.Result = SaveOutcome::kSaved;
    return outcome;
}

}  // namespace varnok_window
