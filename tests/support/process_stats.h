// The running process's memory as Windows reports it, for the test rig's statistics and the
// benchmarks' memory figures: one reading, in bytes. A reading Windows refuses is said on
// standard error and comes back with Read false and every figure 0, which no caller may take
// for a figure.
#pragma once

#include <cstddef>

namespace varnok_support {

struct ProcessMemory {
    std::size_t WorkingSet;
    std::size_t PrivateBytes;           // the commit charge
    std::size_t PeakWorkingSet;
    std::size_t PeakPrivateBytes;
    bool Read;                          // false: Windows gave no reading
};

ProcessMemory ProcessMemoryNow();

}  // namespace varnok_support
