// The process's memory counters through psapi.
#include "tests/support/process_stats.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace varnok_support {

// The private bytes are the commit charge, PagefileUsage: Windows reports the same figure as
// PrivateUsage, and Wine fills only the former.
ProcessMemory ProcessMemoryNow()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        std::fprintf(stderr, "cannot read this process's memory counters: error %lu\n",
                     GetLastError());
        return {0, 0, 0, 0, false};
    }
    return {counters.WorkingSetSize, counters.PagefileUsage, counters.PeakWorkingSetSize,
            counters.PeakPagefileUsage, true};
}

}  // namespace varnok_support
