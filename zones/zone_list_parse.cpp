// Parsing of the zone list file's bytes.
#include "zones/zone_list_parse.h"

#include <utility>

namespace varnok {

// Digits are kept: many real zones have them in their names, and dropping them would send
// every query to a different zone.
bool IsZoneNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
}

std::string ZoneOfLine(const char* line, std::size_t length)
{
    if (length == 0 || std::memchr(line, '#', length))
        return "";                  // the whole line is a comment, a name before it too
    std::string zone;
    for (std::size_t i = 0; i < length; ++i) {
        if (IsZoneNameChar(static_cast<unsigned char>(line[i])))
            zone += line[i];
    }
    return zone;
}

// A line still open at the end of the data has no LF: it yields nothing.
std::vector<std::string> ParseZoneList(const char* data, std::size_t size)
{
    std::vector<std::string> zones;
    ForEachZoneListLine(data, size, [&](const char* line, std::size_t length, bool has_line_end) {
        if (!has_line_end)
            return;
        std::string zone = ZoneOfLine(line, length);
        if (!zone.empty())
            zones.push_back(std::move(zone));
    });
    return zones;
}

}  // namespace varnok
