// The zone list's save: compare, back up, write beside, move over.
#include "window/save_list.h"

#include "engine/windows/files.h"

namespace varnok_window {

using varnok_engine::CopyOneFile;
using varnok_engine::MoveOver;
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
        outcome.Error = CopyOneFile(path, path + kBackupExtension);
        if (outcome.Error)
            return outcome;
        outcome.Backup = true;
    }
    const std::string fresh = path + ".new";
    outcome.Error = WriteNewFile(fresh, bytes);
    if (!outcome.Error)
        outcome.Error = MoveOver(fresh, path, exists);
    if (outcome.Error) {
        // The new file goes; a failure to delete it leaves only a stray ".new" beside the list.
        DeleteFileW(WidePath(fresh).c_str());
        return outcome;
    }
    outcome.Result = SaveOutcome::kSaved;
    return outcome;
}

}  // namespace varnok_window
