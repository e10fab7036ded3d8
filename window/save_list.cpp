// The zone list's save: compare, back up, write beside, move over.
#include "window/save_list.h"

#include "try/windows/files.h"

namespace varnok_window {

using varnok_try::WidePath;

// WriteNewFile: bytes into a new file at path, flushed to the disk. Returns 0 or the error of
// the call that failed, read right after it.
static DWORD WriteNewFile(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = 0;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        error = GetLastError();
    else if (written != bytes.size())
        error = ERROR_HANDLE_DISK_FULL;     // written short without a failure: no room
    else if (!FlushFileBuffers(file))
        error = GetLastError();
    if (!CloseHandle(file) && !error)
        error = GetLastError();
    return error;
}

SaveOutcome SaveZoneListFile(const std::string& path, const std::string& bytes,
                             const std::string& as_read, bool existed, bool overwrite)
{
    SaveOutcome outcome;
    const bool exists = varnok_try::Exists(path);
    if (!overwrite) {
        std::string now;
        const bool changed = exists != existed ||
                             (exists && (varnok_try::ReadFileBytes(path, now) || now != as_read));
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
