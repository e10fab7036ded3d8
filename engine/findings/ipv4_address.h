// An IPv4 address as one number, for varnok-try's portable part: the answers of a lookup, the
// addresses the plug-in checks, the ranges no list lists; and written out in the dotted form
// a.b.c.d, whose four numbers are what the plug-in's scan and an address argument give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok_engine {

using Address = std::uint32_t;          // the first number in the high byte

// AddressOf: the address a.b.c.d of numbers {a, b, c, d}, each 0 to 255.
constexpr Address AddressOf(const int numbers[4])
{
    return static_cast<Address>(numbers[0]) << 24 | static_cast<Address>(numbers[1]) << 16 |
           static_cast<Address>(numbers[2]) << 8 | static_cast<Address>(numbers[3]);
}

std::string FormatAddress(Address address);                           // "a.b.c.d"
std::string FormatAddresses(const std::vector<Address>& addresses);   // "a, b"

}  // namespace varnok_engine
