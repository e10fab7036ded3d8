// The ranges no public blacklist lists.
#include "try/address_ranges.h"

#include <cstdint>
#include <cstdio>

namespace varnok_try {

// Turns a dotted address into one number and compares its leading bits with a small table; the
// first matching row gives the kind, and text that doesn't parse or matches no row counts as
// public. RangeMark then maps that kind to a catalog text.
struct Range {
    std::uint32_t First;
    // Must stay within 1 to 32, since a 32-bit shift by 32 is undefined; First must have no bits
    // set beyond this length, or its row never matches.
    int PrefixLength;
    AddressRange Kind;
};

// RFC 1918 private networks, RFC 6598 shared address space (carrier-grade NAT), RFC 3927
// link-local, and loopback.
static const Range kRanges[] = {
    {0x0A000000, 8, AddressRange::kPrivate},    {0xAC100000, 12, AddressRange::kPrivate},
    {0xC0A80000, 16, AddressRange::kPrivate},   {0x64400000, 10, AddressRange::kShared},
    {0xA9FE0000, 16, AddressRange::kLinkLocal}, {0x7F000000, 8, AddressRange::kLoopback},
};

AddressRange RangeOf(const std::string& address)
{
    unsigned parts[4];
    char after = 0;
    if (std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3],
                    &after) != 4)
        return AddressRange::kPublic;
    std::uint32_t value = 0;
    for (unsigned part : parts) {
        if (part > 255)
            return AddressRange::kPublic;
        value = value << 8 | part;
    }
    for (const Range& range : kRanges) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.PrefixLength);
        if ((value & mask) == range.First)
            return range.Kind;
    }
    return AddressRange::kPublic;
}

Text RangeMark(AddressRange range)
{
    switch (range) {
    case AddressRange::kPrivate:
        return Text::kRangePrivate;
    case AddressRange::kShared:
        return Text::kRangeShared;
    case AddressRange::kLinkLocal:
        return Text::kRangeLinkLocal;
    case AddressRange::kLoopback:
        return Text::kRangeLoopback;
    // Leaves for the return below, which also covers a value outside the enumerators.
    case AddressRange::kPublic:
        break;
    }
    return Text::kCount;
}

}  // namespace varnok_try
