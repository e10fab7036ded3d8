// Tests of an address as one number written out in its dotted form.
#include "engine/findings/ipv4_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnok_engine;

namespace {

TEST(Ipv4Address, Written)
{
    const struct {
        std::vector<Address> addresses;
        const char* want;
    } cases[] = {
        {{0x7F000002}, "127.0.0.2"},
        {{0x00000000}, "0.0.0.0"},
        {{0xFFFFFFFF}, "255.255.255.255"},      // no sign from the high bit
        {{0x7F000002, 0xFF000A00}, "127.0.0.2, 255.0.10.0"},
        {{}, ""},                               // no English word for the texts to glue in
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatAddresses(c.addresses), c.want);
    const int numbers[4] = {192, 0, 2, 25};
    EXPECT_EQ(FormatAddress(AddressOf(numbers)), "192.0.2.25");
}

}  // namespace
