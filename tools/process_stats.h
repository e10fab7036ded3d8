// The running process's memory as Windows reports it, for the test rig's statistics and the
// benchmarks' memory figures: one reading, in bytes.
#pragma once

#include <cstddef>

namespace varnok_tools {

struct ProcessMemory {
    std::size_t working_set;
    std::size_t private_bytes;          // the commit charge
    std::size_t peak_working_set;
    std::size_t peak_private_bytes;
};

ProcessMemory ProcessMemoryNow();

}  // namespace varnok_tools
