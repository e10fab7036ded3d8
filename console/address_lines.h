// The address check at the console: its job run on what the command line gives, a heading an
// address and a line a zone as each lookup is made, in the run's language.
#pragma once

#include <string>

#include "console/options.h"

namespace varnok_console {

using namespace varnok_engine;

// ConsoleAddressCheck: options.Addresses looked up in the zones of the --zone names, of the
// file --zones names or of the varnok.rbl beside dll, said line by line. Returns the exit
// status: 1 when a zone gave no answer or an answer that is no list's yes or no.
int ConsoleAddressCheck(const Options& options, const std::string& dll);

}  // namespace varnok_console
