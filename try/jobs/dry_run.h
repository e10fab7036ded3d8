// The dry run: a copy of the plug-in, in a temporary folder with a copy of its zone list,
// loaded by a second run of this program (RunCopy), which hands it each message as the mail
// client does and explains each line it adds.
#pragma once

#include <string>

#include "try/console/options.h"

namespace varnok_try {

// RunDry: the dry run of options.Inputs on the plug-in dll. Returns the exit status.
int RunDry(const Options& options, const std::string& dll);

// RunCopy: the second run, which loads the copy options.RunCopy. Returns the exit status.
int RunCopy(const Options& options);

}  // namespace varnok_try
