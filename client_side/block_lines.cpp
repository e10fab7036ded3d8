// A block's lines, split at each CR LF.
#include "client_side/block_lines.h"

#include <cstring>

#include "contract/contract.h"

namespace varnok_client_side {

// Copies each piece into its own string, so the result outlives block; A CR LF CR LF B gives "A",
// "" and "B".
std::vector<std::string> BlockLines(const char* block)
{
    const std::size_t line_end_length = std::strlen(varnok::kBlockLineEnd);
    std::vector<std::string> lines;
    while (*block) {
        const char* end = std::strstr(block, varnok::kBlockLineEnd);
        if (!end) {
            lines.emplace_back(block);
            break;
        }
        lines.emplace_back(block, end);
        // After a final CR LF this lands on the NUL, which ends the loop.
        block = end + line_end_length;
    }
    return lines;
}

}  // namespace varnok_client_side
