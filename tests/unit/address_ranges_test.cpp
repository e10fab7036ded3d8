// The ranges no public blacklist lists, at their edges, and the mark each carries.
#include "engine/findings/address_ranges.h"

#include <gtest/gtest.h>

#include "engine/findings/address_query.h"

namespace {

using varnok_engine::AddressRange;
using varnok_engine::RangeOf;

TEST(AddressRanges, EdgesOfEachRange)
{
    struct Case {
        const char* Address;
        AddressRange Want;
    };
    const Case cases[] = {
        {"9.255.255.255", AddressRange::kPublic},    {"10.0.0.0", AddressRange::kPrivate},
        {"10.255.255.255", AddressRange::kPrivate},  {"11.0.0.0", AddressRange::kPublic},
        {"172.15.255.255", AddressRange::kPublic},   {"172.16.0.0", AddressRange::kPrivate},
        {"172.31.255.255", AddressRange::kPrivate},  {"172.32.0.0", AddressRange::kPublic},
        {"192.167.255.255", AddressRange::kPublic},  {"192.168.0.1", AddressRange::kPrivate},
        {"192.169.0.0", AddressRange::kPublic},      {"100.63.255.255", AddressRange::kPublic},
        {"100.64.0.0", AddressRange::kShared},       {"100.127.255.255", AddressRange::kShared},
        {"100.128.0.0", AddressRange::kPublic},      {"169.254.0.1", AddressRange::kLinkLocal},
        {"169.255.0.1", AddressRange::kPublic},      {"127.0.0.2", AddressRange::kLoopback},
        {"126.255.255.255", AddressRange::kPublic},  {"192.0.2.25", AddressRange::kPublic},
        {"128.0.0.0", AddressRange::kPublic},        {"127.255.255.255", AddressRange::kLoopback},
    };
    for (const Case& c : cases) {
        int numbers[4];
        ASSERT_TRUE(varnok_engine::ParseAddressArgument(c.Address, numbers)) << c.Address;
        EXPECT_EQ(static_cast<int>(RangeOf(varnok_engine::AddressOf(numbers))),
                  static_cast<int>(c.Want)) << c.Address;
    }
}

TEST(AddressRanges, EachRangeButPublicHasAMarkOfItsOwn)
{
    using varnok_engine::RangeMark;
    using varnok_engine::Text;
    const struct {
        AddressRange Range;
        Text Want;
    } cases[] = {
        {AddressRange::kPrivate, Text::kRangePrivate},
        {AddressRange::kShared, Text::kRangeShared},
        {AddressRange::kLinkLocal, Text::kRangeLinkLocal},
        {AddressRange::kLoopback, Text::kRangeLoopback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(Text::Id(RangeMark(c.Range))), static_cast<int>(Text::Id(c.Want)))
            << static_cast<int>(c.Range);
}

}  // namespace
