// A text's lines one at a time, as a header is read: each without its LF and the CR before
// it. Portable.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_engine {

// NextLine: the line of text that begins at start, without its line end; start moves past
// the line's LF (beyond the text's end after its last line).
inline std::string NextLine(const std::string& text, std::size_t& start)
{
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace varnok_engine
