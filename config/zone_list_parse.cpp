// Parsing of the zone list file's bytes.
#include "config/zone_list_parse.h"

namespace varnok {

// Digits are kept: many real zones have them in their names, and dropping them would send
// every query to a different zone.
bool IsZoneNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
}

std::vector<std::string> ParseZoneList(const char* data, std::size_t size)
{
    std::vector<std::string> zones;
    std::string entry;
    bool comment = false;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0x1A)
            break;                  // end of the data, as text-mode reading has it
        if (c == '#') {
            entry.clear();
            comment = true;
        } else if (c == '\n') {
            if (!comment && !entry.empty())
                zones.push_back(entry);
            entry.clear();
            comment = false;
        } else if (!comment && IsZoneNameChar(c)) {
            entry += static_cast<char>(c);
        }
    }
    return zones;                   // an entry still being collected has no LF: dropped
}

}  // namespace varnok
