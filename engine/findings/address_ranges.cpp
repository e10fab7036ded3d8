// The ranges no public blacklist lists.
#include "engine/findings/address_ranges.h"

#include <cstdint>

namespace varnok_engine {

struct Range {
    std::uint32_t First;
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

AddressRange RangeOf(Address address)
{
    for (const Range& range : kRanges) {
        const std::uint32_t mask = ~std::uint32_t{0} << (32 - range.PrefixLength);
        if ((address & mask) == range.First)
            return range.Kind;
    }
    return AddressRange::kPublic;
}

NamedText<0> RangeMark(AddressRange range)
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
    case AddressRange::kPublic:
        break;          // no mark: the callers ask only for the others
    }
    return Text::kNone;
}

}  // namespace varnok_engine
