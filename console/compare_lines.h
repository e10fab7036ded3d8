// The comparison at the console (--good, --spam): the table of the zones on the user's good
// mail and spam, fitted to 80 columns in either language, then what the numbers say.
#pragma once

#include <string>

#include "console/options.h"

namespace varnok_console {

// ConsoleCompare: options.Good and options.Spam compared on the plug-in dll. Returns the exit
// status.
int ConsoleCompare(const Options& options, const std::string& dll);

}  // namespace varnok_console
