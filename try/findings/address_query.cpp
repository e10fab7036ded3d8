// An address argument and its query names.
#include "try/findings/address_query.h"

#include "check/check.h"

namespace varnok_try {

// Sorts a command-line argument into one of the ArgumentForm values by trying readings in a fixed
// order, and converts between an IPv4 address, its reversed query name and the zone behind it.
// ReadArgument drives the static helpers and fills an ArgumentReading. IsTaken then tells the
// forms whose address is used from the rest, which ArgumentRefusal turns into a usage error. Apart
// from QueryName, which formats into one static buffer, the functions keep nothing between calls.
bool ParseAddressArgument(const std::string& argument, int numbers[4])
{
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == argument.size() || argument[at] != '.')
                return false;
            ++at;
        }
        int value = 0, digits = 0;
        // Up to four digits are read so that a fourth is seen and refused below, while value stays
        // at 9999 or less and cannot overflow. "001" passes as 1, "0001" does not.
        while (at < argument.size() && argument[at] >= '0' && argument[at] <= '9' && digits < 4) {
            value = value * 10 + (argument[at++] - '0');
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        numbers[part] = value;
    }
    // Left-over text fails the parse: "1.2.3.4." stops at 7 of 8 characters. numbers is already
    // written by then, so it means nothing after false.
    return at == argument.size();
}

std::string QueryName(const int numbers[4], const std::string& zone)
{
    // The buffer is shared by all calls. The result is copied into a string before returning, so
    // earlier results stay valid, but two threads must not call this at once.
    static char area[varnok::kFormatArea];
    return varnok::FormatQueryName(area, numbers, zone) ? std::string(area) : std::string();
}

std::string ZoneOfQueryName(const std::string& name)
{
    // Steps past four dots: in "2.0.0.127.bl.example" start moves to 2, 4, 6 and 10, which leaves
    // "bl.example".
    std::size_t start = 0;
    for (int label = 0; label < 4; ++label) {
        const std::size_t dot = name.find('.', start);
        if (dot == std::string::npos)
            return "";
        start = dot + 1;
    }
    return name.substr(start);
}

std::string AddressOfLabels(const std::string& labels)
{
    std::string address;
    std::size_t end = labels.size();
    while (end != std::string::npos) {
        // With a leading dot end reaches 0, and end - 1 would wrap round and search the whole text
        // again, so the loop would never finish.
        const std::size_t dot = end == 0 ? std::string::npos : labels.rfind('.', end - 1);
        const std::size_t start = dot == std::string::npos ? 0 : dot + 1;
        address += (address.empty() ? "" : ".") + labels.substr(start, end - start);
        end = dot;
    }
    return address;
}

}  // namespace varnok_try
