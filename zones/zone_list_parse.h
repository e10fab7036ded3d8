// The zone list file's syntax, over the bytes that reading it delivered.
//
// One zone name per line; a line counts only when its LF is read, so an unterminated last
// line yields nothing. A '#' anywhere makes its whole line a comment. Of any other line only
// letters, digits, '.', '-' and '_' are kept, wherever they stand; a line with none of them
// yields nothing. A byte 0x1A ends the data. No other validation: case, duplicates and odd
// dots stay as written. The plug-in's ParseZoneList and varnok-try's zone list doctor both
// read a list through ForEachZoneListLine and ZoneOfLine, so they cannot disagree.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace varnok {

constexpr int kZoneListReadMax = 65535;     // the file is read once, at most this many bytes
constexpr char kZoneListEnd = 0x1A;         // ends the data, as text-mode reading has it

bool IsZoneNameChar(unsigned char c);

// ZoneOfLine: the zone that one line yields (line[0..length), its LF not included), or ""
// when it yields none: a comment line, or a line without a name character.
std::string ZoneOfLine(const char* line, std::size_t length);

// ForEachZoneListLine: calls on_line(line, length, has_line_end) for each line of
// data[0..size) up to the first 0x1A, in order; length leaves the LF out. The last call has
// has_line_end false when the data does not end with LF.
template <class OnLine>
void ForEachZoneListLine(const char* data, std::size_t size, OnLine&& on_line)
{
    if (size == 0)
        return;
    const void* end_mark = std::memchr(data, kZoneListEnd, size);
    if (end_mark)
        size = static_cast<std::size_t>(static_cast<const char*>(end_mark) - data);
    std::size_t start = 0;
    while (start < size) {
        const void* lf = std::memchr(data + start, '\n', size - start);
        if (!lf) {
            on_line(data + start, size - start, false);
            return;
        }
        const std::size_t length =
            static_cast<std::size_t>(static_cast<const char*>(lf) - (data + start));
        on_line(data + start, length, true);
        start += length + 1;
    }
}

// ParseZoneList: the zone names of data[0..size), in file order, duplicates included.
std::vector<std::string> ParseZoneList(const char* data, std::size_t size);

}  // namespace varnok
