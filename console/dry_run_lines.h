// The dry run at the console: what its two runs find (engine/jobs/dry_run.h) said as lines, in
// the run's language, through the catalog, each message's lines as soon as it is checked.
#pragma once

#include <functional>
#include <string>

#include "console/options.h"
#include "console/say.h"
#include "engine/jobs/dry_run.h"

namespace varnok_console {

using namespace varnok_engine;

// RunDry: the dry run of options.Inputs on the plug-in dll. Returns the exit status.
int RunDry(const Options& options, const std::string& dll);

// ConsoleProgress: the dry run's progress said at the console: the first run's findings and
// the copy's as they come, the progress line kept in line, and each message handed to each
// once that line is cleared.
DryRunProgress ConsoleProgress(ProgressLine& line,
                               const std::function<void(const MessageFindings&)>& each);

// SayDryRunEnd: what the first run finds at its end: the second run not started, the copy's
// log (--log), the temporary folder left.
void SayDryRunEnd(const DryRunEnd& end);

}  // namespace varnok_console
