// The doctor at the console: its job run on what the command line gives, each lookup said as
// soon as it and the zones' before it are answered, then the verdict lines, the summary and what to do, in the run's language.
#pragma once

#include <string>

#include "console/options.h"

namespace varnok_console {

using namespace varnok_engine;

// ConsoleDoctor: the doctor on the zone list options name, or the one beside dll, said line
// by line. Returns the exit status: 1 when a note on the list needs attention or a zone's
// verdict is not ok.
int ConsoleDoctor(const Options& options, const std::string& dll);

}  // namespace varnok_console
