// What installing into the mail client's plug-in folder decides before it copies anything:
// whether the folder lies under Program Files (refused: Windows lets only an administrator
// write there, and hands a program without those rights a copy of its own elsewhere, which
// the mail client never reads), and whether a varnok.dll already there is newer than the one
// to be copied (then the user is asked first). Portable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace varnok_window {

// A file's version as its version resource gives it: major, minor, build, revision.
struct FileVersion {
    unsigned Parts[4] = {0, 0, 0, 0};
};

// VersionText: "1.2.3.4".
std::string VersionText(const FileVersion& version);

// IsNewer: whether a is a later version than b.
bool IsNewer(const FileVersion& a, const FileVersion& b);

// AskBeforeReplacing: whether the varnok.dll in the folder (theirs: its version, none when it
// has no version resource or is not there) is to be replaced only when the user says so: it
// is newer than ours. A DLL without a version there is no release of ours and is replaced.
bool AskBeforeReplacing(const std::optional<FileVersion>& ours,
                        const std::optional<FileVersion>& theirs);

// UnderFolder: the one of folders (Program Files and its x86 twin) that path lies in, or ""
// when none. Windows paths: letters of either case, '\' or '/' between names; a folder is
// matched whole ("C:\Program Files Extra" is not under "C:\Program Files").
std::string UnderFolder(const std::string& path, const std::vector<std::string>& folders);

}  // namespace varnok_window
