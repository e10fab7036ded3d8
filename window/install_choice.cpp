// The install's choices: versions compared, Program Files recognised.
#include "window/install_choice.h"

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

}  // namespace varnok_window
