// The dry run, in two processes. The first run checks the DLL, makes a temporary folder with
// a copy of it and of its zone list, starts the second run, reads the copy's log and removes
// the folder. The second run, the copy's run, loads the copy, hands it each message as the
// mail client does, and explains each line it adds. Each hands back what it found as plain
// data (dry_run_findings.h), and says nothing itself: the face renders it, as it comes.
#pragma once

#include <functional>
#include <string>

#include "engine/findings/catalog.h"
#include "engine/findings/dry_run_findings.h"
#include "engine/jobs/run_options.h"

namespace varnok_engine {

// DryRun: the first run of options.Inputs on the plug-in dll; the second run speaks
// language. started gets what was found before the second run starts (or before the run
// ends, when it cannot start it), so that it is shown before the second run's own lines.
DryRunEnd DryRun(const Options& options, const std::string& dll, Language language,
                 const std::function<void(const DryRunStart&)>& started);

// What the copy's run hands its face as it goes.
struct CopyRunProgress {
    std::function<void(const CopyRunStart&)> Started;           // before the first message
    std::function<void(const MessageFindings&)> MessageDone;    // each message, once checked
    std::function<void(const RunProgress&)> Working;            // now and then, as it works
    std::function<void(const Note&)> Told;      // what is met on the way: a file that can no
                                                // longer be read
};

// A run of several messages asks the plug-in twice: once to learn the names it asks, then
// again answered from what was asked ahead. The copy's log then holds the first pass's
// entries too; the copy's run writes where they lie into the file of this extension beside
// the copy (FirstPassEntries), and the first run leaves them out of the log it shows.
constexpr char kFirstPassExtension[] = ".first-pass";

// CopyRun: the second run, which loads the copy options.RunCopy and checks options.Inputs.
CopyRunEnd CopyRun(const Options& options, const CopyRunProgress& progress);

}  // namespace varnok_engine
