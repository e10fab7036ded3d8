// The dry run at the console: what its two runs find (engine/jobs/dry_run.h) said as lines, in
// the run's language, through the catalog, each message's lines as soon as it is checked.
#pragma once

#include <string>

#include "console/options.h"

namespace varnok_console {

using namespace varnok_engine;

// RunDry: the dry run of options.Inputs on the plug-in dll. Returns the exit status.
int RunDry(const Options& options, const std::string& dll);

}  // namespace varnok_console
