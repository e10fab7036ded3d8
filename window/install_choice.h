// What installing into the mail client's plug-in folder decides before it copies anything:
// whether the folder lies under Program Files (refused: Windows lets only an administrator
// write there, and hands a program without those rights a copy of its own elsewhere, which
// the mail client never reads), whether it looks like the client's PlugIns folder at all,
// whether a varnok.dll already there is newer than the one to be copied (then the user is
// asked first), and which zones of the list would harm the user's mail. Portable.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/verdicts.h"
#include "engine/findings/zone_list_review.h"
#include "engine/jobs/doctor.h"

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

// The mail client loads the plug-ins in a folder named PlugIns (in its data folder or its
// program folder), and none in a folder below it.
constexpr char kPlugInsName[] = "PlugIns";

// How a chosen folder stands to the mail client's plug-in folder, as far as its path and the
// names in it tell: the client's own files are not read, so any folder named PlugIns passes
// (the data folder's may well be empty, with no program beside it).
enum class FolderLook {
    kPlugIns,           // named PlugIns, and not below another PlugIns
    kBelowPlugIns,      // a folder somewhere below a PlugIns folder, which the client skips
    kHoldsPlugIns,      // not PlugIns, but it holds one: the data or program folder itself
    kElsewhere,         // none of these: Downloads, the Desktop, a program's own folder
};

struct FolderSeen {
    FolderLook Look = FolderLook::kElsewhere;
    std::string PlugIns;    // kBelowPlugIns: the PlugIns folder above; kHoldsPlugIns: the one in it
};

// LookOfFolder: how folder (a Windows path, '\' or '/' between names, PlugIns in any case)
// stands; inside: the name of a folder named PlugIns in it, as written there ("": none).
FolderSeen LookOfFolder(const std::string& folder, const std::string& inside);

// A zone of the list that would harm the user's mail once installed, and what it would do.
struct HarmfulZone {
    std::string Zone;
    varnok_engine::Said Harm;
};

// HarmOf: what a zone under verdict would do to the user's mail; none when it does no harm
// (ok, no answer, a domain list, not checked): every answer is a hit, so a zone that answers
// for every address, with an error code or for mail the user wants flags that mail, and a
// zone that does not exist catches nothing and may answer for everything once its name is
// taken again.
std::optional<varnok_engine::Said> HarmOf(const varnok_engine::ZoneVerdict& verdict);

// HarmfulZones: the zones in use (each once, in file order) whose check (checks: by zone)
// finds harm.
std::vector<HarmfulZone> HarmfulZones(const std::vector<varnok_engine::ZoneInUse>& zones,
                                      const std::map<std::string, varnok_engine::ZoneCheck>& checks);

}  // namespace varnok_window
