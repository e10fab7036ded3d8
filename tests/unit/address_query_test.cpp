// Tests of an address given on varnok-try's command line and the query names made of it.
#include "try/findings/address_query.h"

#include <gtest/gtest.h>

#include <string>

using namespace varnok_try;

namespace {

TEST(AddressQuery, Arguments)
{
    // argument, the numbers read ("" when it is no address)
    const struct {
        const char* argument;
        const char* want;
    } cases[] = {
        {"192.0.2.25", "192 0 2 25"},
        {"0.0.0.0", "0 0 0 0"},
        {"255.255.255.255", "255 255 255 255"},
        {"010.0.0.1", "10 0 0 1"},                  // leading zeros decimal, as the plug-in reads
        {"256.0.0.1", ""},
        {"1.2.3", ""},
        {"1.2.3.4.", ""},
        {"1.2.3.4.5", ""},
        {"1..2.3", ""},
        {".1.2.3", ""},
        {"1.2.3.4x", ""},                           // a file name such as 1.2.3.4x is a message
        {"1.2.3.4 ", ""},
        {"1000.2.3.4", ""},
        {"1.2.3.0004", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        int numbers[4] = {-1, -1, -1, -1};
        std::string got;
        if (ParseAddressArgument(c.argument, numbers)) {
            for (int n : numbers)
                got += (got.empty() ? "" : " ") + std::to_string(n);
        }
        EXPECT_EQ(got, c.want) << c.argument;
    }
}

TEST(AddressQuery, Names)
{
    const int numbers[4] = {192, 0, 2, 25};
    EXPECT_EQ(QueryName(numbers, "bl.test"), "25.2.0.192.bl.test");
    EXPECT_EQ(QueryName(numbers, std::string(2040, 'z')), "");      // past the plug-in's area
}

TEST(AddressQuery, ZoneOfQueryName)
{
    EXPECT_EQ(ZoneOfQueryName("2.0.0.127.bl.test"), "bl.test");
    EXPECT_EQ(AddressOfLabels("2.0.0.127"), "127.0.0.2");     // the test entry, written forwards
    EXPECT_EQ(AddressOfLabels("25.2.0.192"), "192.0.2.25");
    EXPECT_EQ(ZoneOfQueryName("2.0.0.127..x"), ".x");
    EXPECT_EQ(ZoneOfQueryName("2.0.0.127"), "");
}

}  // namespace
