// The process's memory counters through psapi.
#include "tests/rig/process_stats.h"

#include <windows.h>
#include <psapi.h>

namespace varnok_tools {

// The private bytes are the commit charge, PagefileUsage: Windows reports the same figure as
// PrivateUsage, and Wine fills only the former.
ProcessMemory ProcessMemoryNow()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {counters.WorkingSetSize, counters.PagefileUsage, counters.PeakWorkingSetSize,
            counters.PeakPagefileUsage};
}

}  // namespace varnok_tools
