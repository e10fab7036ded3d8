// The dry run, in two processes. The first run checks the DLL, makes a temporary folder with
// a copy of it and of its zone list, starts the second run, reads what it finds, writes the
// table (--csv), reads the copy's log and removes the folder. The second run, the copy's run,
// loads the copy, hands it each message as the mail client does, explains each line it adds,
// and hands what it found back to the first run as data (copy_run_channel.h). Neither says
// anything itself: the face renders what the first run hands it, as it comes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/findings/copy_run_channel.h"
#include "engine/findings/dry_run_findings.h"
#include "engine/jobs/run_options.h"
#include "engine/windows/second_run.h"

namespace varnok_engine {

// What the dry run hands its face as it goes: the first run's findings before the second run
// starts (or before the run ends, when it cannot start it), so that they are shown before the
// second run's own; then the copy's run's, each as it comes.
struct DryRunProgress {
    std::function<void(const DryRunStart&)> Started;
    CopyRunProgress Copy;
};

// DryRun: options.Inputs run through the plug-in dll. cancel ends the second run from another
// thread; the run then ends as a second run that broke off ends.
DryRunEnd DryRun(const Options& options, const std::string& dll, const DryRunProgress& progress,
                 SecondRunCancel& cancel);

// RefusedTable: why the table file at path cannot take a table (a folder, a file that is no
// table of ours, one that cannot be read); none when it can.
std::vector<Note> RefusedTable(const std::string& path);

// RunCopy: the second run of varnok-try or of the window, whose arguments (after the program's
// name) begin with kRunCopyOption: the copy loaded, the messages checked, each finding written
// onto the channel. Returns the exit status.
int RunCopy(const std::vector<std::string>& arguments);

}  // namespace varnok_engine
