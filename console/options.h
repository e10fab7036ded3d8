// The reading of varnok-try's command line into what it asks of the jobs (engine/jobs/
// run_options.h); portable: the arguments are UTF-8 strings, wmain converts them once.
#pragma once

#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/jobs/run_options.h"

namespace varnok_console {

using namespace varnok_engine;

// What reading the command line came to.
struct Parsed {
    enum Kind { kRun, kHelp, kVersion, kNoArguments, kUsageError } Outcome = kRun;
    Text Error = Text::kUsageNoJob;     // kUsageError: what was wrong, said with Arguments
    std::vector<std::string> Arguments;
};

// ParseArguments: the arguments after the program's name into options. Options may stand
// anywhere before a "--"; "--zones" takes as its zone list only the argument right after it,
// when that is no option. An option that takes a value takes it after "=" too ("--zone=NAME",
// "--zones=FILE"). A request for the help, then one for the version, wins over
// everything else on the line.
Parsed ParseArguments(const std::vector<std::string>& arguments, Options& options);

// IsHelpRequest: the ways a person asks for the help: --help, /?, -?, -h, /h, /help.
bool IsHelpRequest(const std::string& argument);

}  // namespace varnok_console
