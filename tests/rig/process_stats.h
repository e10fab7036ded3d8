// The running process's memory as Windows reports it, for the test rig's statistics and the
// benchmarks' memory figures: one reading, in bytes.
#pragma once

#include <cstddef>

namespace varnok_tools {

struct ProcessMemory {
    std::size_t WorkingSet;
    std::size_t PrivateBytes;           // the commit charge
    std::size_t PeakWorkingSet;
    std::size_t PeakPrivateBytes;
};

ProcessMemory ProcessMemoryNow();

}  // namespace varnok_tools
