// The watch at the console: the list the mail client uses checked and compared with its last
// check, in the run's language, and the checks kept (--watch --history).
#pragma once

#include "console/options.h"

namespace varnok_console {

using namespace varnok_engine;

// ConsoleWatch: the watch of the plug-in options name, or the one Install copied into, or the
// one beside this program. Returns 1 when a used zone is bad now or the list cannot be used,
// else 0 (DNS itself silent included).
int ConsoleWatch(const Options& options);

// ConsoleWatchHistory: each check kept of that plug-in's list, oldest first. Returns 0, or 1
// when the history cannot be read.
int ConsoleWatchHistory(const Options& options);

}  // namespace varnok_console
