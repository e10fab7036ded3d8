// Which step the window's user is at, and whether a folder is inside a zip.
#include "window/steps.h"

namespace varnok_window {

Step NextStep(const StepsDone& done)
{
    if (done.Installed)
        return done.RuleCopied ? Step::kRestart : Step::kRule;
    if (!done.ZonesSaved || done.Unsaved)
        return Step::kChoose;
    return done.Tried ? Step::kInstall : Step::kTry;
}

// EndsInZip: whether the name ends in ".zip", in either case.
static bool EndsInZip(const std::string& name)
{
    static const char kZip[] = ".zip";
    const std::size_t length = sizeof kZip - 1;
    if (name.size() <= length)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = name[name.size() - length + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kZip[i])
            return false;
    }
    return true;
}

std::string ZipFolder(const std::string& folder)
{
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = folder.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = folder.size();
        if (EndsInZip(folder.substr(start, end - start)))
            return folder.substr(0, end);
        start = end + 1;
    }
    return "";
}

}  // namespace varnok_window
