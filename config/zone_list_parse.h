// The zone list file's syntax, over the bytes that reading it delivered.
//
// One zone name per line; a line counts only when its LF is read, so an unterminated last
// line yields nothing. A '#' anywhere makes its whole line a comment. Of any other line only
// letters, digits, '.', '-' and '_' are kept, wherever they stand; a line with none of them
// yields nothing. A byte 0x1A ends the data. No other validation: case, duplicates and odd
// dots stay as written.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok {

constexpr int kZoneListReadMax = 65535;     // the file is read once, at most this many bytes

bool IsZoneNameChar(unsigned char c);

// ParseZoneList: the zone names of data[0..size), in file order, duplicates included.
std::vector<std::string> ParseZoneList(const char* data, std::size_t size);

}  // namespace varnok
