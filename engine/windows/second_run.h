// The second run of varnok-try, the one that loads the plug-in's copy: this program started
// again with its arguments on a Windows command line, its output where ours goes, and waited
// for. The first run cannot load the copy itself: the plug-in never closes its log, and the
// folder that holds an open file cannot be removed until the process that opened it ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace varnok_engine {

// RunSecondProgram: this program again with arguments, its output where ours goes. Returns
// its exit status, or -1 with error set to CreateProcessW's error when it could not start.
int RunSecondProgram(const std::vector<std::string>& arguments, DWORD& error);

}  // namespace varnok_engine
