// The steps the window leads its user through, from the unpacked zip to sorted mail: choose
// the lists, try mail with them, install, make the mail client's filter rule, restart the
// client. Which step comes next follows from what the user has done this run; and a folder
// that Explorer made for an opened zip, where nothing saved lasts, is told apart. Portable.
#pragma once

#include <string>

namespace varnok_window {

enum class Step { kChoose, kTry, kInstall, kRule, kRestart };
constexpr int kStepCount = 5;

// What the user has done, as the window knows it.
struct StepsDone {
    bool ZonesSaved = false;    // the list on disk switches at least one zone on
    bool Unsaved = false;       // the list shown has changes Save would write
    bool Tried = false;         // a dry run of mail ended this run
    bool Installed = false;     // Install copied into the mail client's folder this run, or
                                // the window edits the list installed there
    bool RuleCopied = false;    // the filter rule's header line was copied
};

// NextStep: the step the user is at. Installed, the filter rule and then the restart are
// next; before that, lists to choose (none switched on, or changes not saved), then mail to
// try, then the install.
Step NextStep(const StepsDone& done);

// ZipFolder: the part of folder that names a zip ("...\Temp1_varnok.zip", Explorer's folder
// for an opened zip, or a zip shown as a folder), or "" when folder is no zip's. Windows
// paths: '\' or '/' between names, ".zip" in either case.
std::string ZipFolder(const std::string& folder);

}  // namespace varnok_window
