// A block's lines, split at each CR LF.
#include "hosting/block_lines.h"

#include <cstring>

namespace varnok_tools {

std::vector<std::string> BlockLines(const char* block)
{
    std::vector<std::string> lines;
    while (*block) {
        const char* end = std::strstr(block, "\r\n");
        if (!end) {
            lines.emplace_back(block);
            break;
        }
        lines.emplace_back(block, end);
        block = end + 2;
    }
    return lines;
}

}  // namespace varnok_tools
