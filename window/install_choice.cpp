// The install's choices: versions compared, Program Files and the PlugIns folder recognised,
// the zones that would harm the user's mail picked out.
#include "window/install_choice.h"

#include <set>

#include "engine/findings/ipv4_address.h"

namespace varnok_window {

std::string VersionText(const FileVersion& version)
{
    std::string text;
    for (unsigned part : version.Parts)
        text += (text.empty() ? "" : ".") + std::to_string(part);
    return text;
}

bool IsNewer(const FileVersion& a, const FileVersion& b)
{
    for (int i = 0; i < 4; ++i) {
        if (a.Parts[i] != b.Parts[i])
            return a.Parts[i] > b.Parts[i];
    }
    return false;
}

bool AskBeforeReplacing(const std::optional<FileVersion>& ours,
                        const std::optional<FileVersion>& theirs)
{
    if (!theirs)
        return false;
    // True guarantees that theirs holds a version, which Install relies on when it shows it. With
    // ours unknown, nothing can be compared, so the user is asked.
    return !ours || IsNewer(*theirs, *ours);
}

// Folded: the path as compared: ASCII letters in lower case, '/' as '\', no '\' at the end.
static std::string Folded(const std::string& path)
{
    std::string folded;
    for (char c : path) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        folded += c;
    }
    // "C:\" becomes "c:", so the separator test in UnderFolder also works for a drive's root.
    while (!folded.empty() && folded.back() == '\\')
        folded.pop_back();
    return folded;
}

std::string UnderFolder(const std::string& path, const std::vector<std::string>& folders)
{
    const std::string seen = Folded(path);
    for (const std::string& folder : folders) {
        const std::string root = Folded(folder);
        // An empty root would match every path.
        if (root.empty() || seen.compare(0, root.size(), root) != 0)
            continue;
        // "C:\Program Files (x86)\Mail" begins with "C:\Program Files" but has a space at index
        // 16, so the search goes on to the next folder.
        if (seen.size() == root.size() || seen[root.size()] == '\\')
            return folder;
    }
    return "";
}

// Names: the path's names between separators, as written.
static std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names(1);
    for (char c : path) {
        if (c == '\\' || c == '/')
            names.emplace_back();
        else
            names.back() += c;
    }
    while (names.size() > 1 && names.back().empty())
        names.pop_back();
    return names;
}

FolderSeen LookOfFolder(const std::string& folder, const std::string& inside)
{
    const std::vector<std::string> names = Names(folder);
    std::string above;
    for (std::size_t i = 0; i < names.size(); ++i) {
        above += (i ? "\\" : "") + names[i];
        // The first PlugIns from the root decides: the client reads that one, and no folder
        // below it.
        if (i > 0 && Folded(names[i]) == Folded(kPlugInsName))
            return {i + 1 == names.size() ? FolderLook::kPlugIns : FolderLook::kBelowPlugIns,
                    i + 1 == names.size() ? "" : above};
    }
    if (!inside.empty())
        return {FolderLook::kHoldsPlugIns, above + "\\" + inside};
    return {};
}

std::optional<varnok_engine::Said> HarmOf(const varnok_engine::ZoneVerdict& verdict)
{
    using varnok_engine::Text;
    using varnok_engine::Verdict;
    switch (verdict.Result) {
    case Verdict::kListsEverything:
        return varnok_engine::Said(Text::kWindowHarmListsEverything);
    case Verdict::kRefusesResolver:
        return varnok_engine::Said(Text::kWindowHarmRefuses,
                                   {varnok_engine::FormatAddress(verdict.Code)});
    case Verdict::kMisspeltZone:
        return varnok_engine::Said(Text::kWindowHarmErrorCode,
                                   {varnok_engine::FormatAddress(verdict.Code)});
    case Verdict::kResolverRewrites:
        return varnok_engine::Said(Text::kWindowHarmRewrites);
    case Verdict::kAllowList:
        return varnok_engine::Said(Text::kWindowHarmAllowList);
    case Verdict::kNoTestEntry:
        return varnok_engine::Said(Text::kWindowHarmNoSuchZone);
    case Verdict::kOk:
    case Verdict::kNoAnswer:
    case Verdict::kDomainList:
    case Verdict::kUnchecked:
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<HarmfulZone> HarmfulZones(const std::vector<varnok_engine::ZoneInUse>& zones,
                                      const std::map<std::string, varnok_engine::ZoneCheck>& checks)
{
    std::vector<HarmfulZone> harmful;
    std::set<std::string> named;
    for (const varnok_engine::ZoneInUse& zone : zones) {
        const auto check = checks.find(zone.Zone);
        if (check == checks.end() || !named.insert(zone.Zone).second)
            continue;
        if (const std::optional<varnok_engine::Said> harm = HarmOf(check->second.Judged))
            harmful.push_back({zone.Zone, *harm});
    }
    return harmful;
}

}  // namespace varnok_window
