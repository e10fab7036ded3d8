// Tests of an address given on varnok-try's command line and the query names made of it.
#include "engine/findings/address_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnok_engine;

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

// What an argument that names no file reads as, written out: the form, then the address and
// the zone where the form has them.
std::string Reading(const std::string& argument)
{
    static const char* const kForms[] = {"not an address", "address",   "bracketed",
                                         "trailing dot",   "too large", "not four numbers",
                                         "range",          "IPv6",      "query name",
                                         "host name",      "bad prefix", "full-width",
                                         "hexadecimal"};
    const ArgumentReading reading = ReadArgument(argument);
    std::string said = kForms[static_cast<int>(reading.Form)];
    if (reading.Form == ArgumentForm::kNotAddress || reading.Form == ArgumentForm::kIpv6 ||
        reading.Form == ArgumentForm::kHostName || reading.Form == ArgumentForm::kNotFourNumbers)
        return said;
    if (reading.Form == ArgumentForm::kFullWidth)
        return said + " " + reading.Written;
    std::string address;
    for (int i = 0; i < 4; ++i)
        address += (i ? "." : "") + std::to_string(reading.Numbers[i]);
    said += " " + address + (reading.Zone.empty() ? "" : " " + reading.Zone);
    // The address as it is written back to the user, where it is not the numbers' own form.
    return said + (reading.Written.empty() || reading.Written == address
                       ? "" : " (" + reading.Written + ")");
}

TEST(AddressQuery, WhatAnArgumentLooksLike)
{
    const struct {
        const char* argument;
        const char* want;
    } cases[] = {
        {"192.0.2.25", "address 192.0.2.25"},
        {"010.0.0.1", "address 10.0.0.1 (010.0.0.1)"},
        // Blanks around it, as a copy and paste leaves them, are no part of an argument.
        {"192.0.2.25 ", "address 192.0.2.25"},
        {"\t192.0.2.25\xE3\x80\x80", "address 192.0.2.25"},
        {" [192.0.2.25] ", "bracketed 192.0.2.25"},
        {"192.0 .2.25", "not an address"},
        {"[192.0.2.25]", "bracketed 192.0.2.25"},          // copied from a Received line
        {"192.0.2.25.", "trailing dot 192.0.2.25"},        // the end of a sentence
        {"999.1.1.1", "too large 999.1.1.1"},
        {"256.0.0.1", "too large 256.0.0.1"},
        {"1.2.3.1000", "too large 1.2.3.1000"},
        {"[999.1.1.1]", "not an address"},
        {"1.2.3", "not four numbers"},
        {"1.2.3.4.5", "not four numbers"},
        {"1..2.3", "not four numbers"},
        {"192.0.2.25..", "not four numbers"},
        {"192.0.2.0/24", "range 192.0.2.0"},
        {"192.0.2.1/32", "range 192.0.2.1"},
        {"192.0.2.0/0", "range 192.0.2.0"},
        {"192.0.2.1/33", "bad prefix 192.0.2.1"},
        {"192.0.2.1/64", "bad prefix 192.0.2.1"},
        {"192.0.2.1/999", "bad prefix 192.0.2.1"},
        {"192.0.2.1/024", "bad prefix 192.0.2.1"},
        {"192.0.2.0/", "not an address"},
        // As Japanese input types it: full-width digits, a full-width or ideographic stop.
        {"\xEF\xBC\x91\xEF\xBC\x99\xEF\xBC\x92.\xEF\xBC\x90.\xEF\xBC\x92.\xEF\xBC\x92\xEF\xBC\x95",
         "full-width 192.0.2.25"},
        {"\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x92\xE3\x80\x82\xEF\xBC\x93.4",
         "full-width 1.2.3.4"},
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93", "full-width 123"},
        {"\xEF\xBD\x8D.eml", "not an address"},
        {"0x7f000001", "hexadecimal 127.0.0.1"},
        {"0XC0000219", "hexadecimal 192.0.2.25"},
        {"0x1", "hexadecimal 0.0.0.1"},
        {"0x", "not an address"},
        {"0x123456789", "not an address"},
        {"0x7g000001", "not an address"},
        {"2001:db8::1", "IPv6"},
        {"[2001:db8::25]", "IPv6"},
        {"fe80::1%eth0", "IPv6"},
        {"2001:db8::/32", "IPv6"},
        {"::1", "IPv6"},
        {"::ffff:192.0.2.25", "IPv6"},
        {"1:2:3:4:5:6:7:8", "IPv6"},
        {"1:2:3:4:5:6:7", "not an address"},               // seven groups and no "::"
        {"1::2::3", "not an address"},
        {"12:34:56", "not an address"},                     // a time
        {"C:\\mail\\m.eml", "not an address"},
        {"2.0.0.127.bl.test", "query name 127.0.0.2 bl.test"},
        {"25.2.0.192.zen.example.org", "query name 192.0.2.25 zen.example.org"},
        {"mail.example.com", "host name"},
        {"smtp-2.mail.example.jp", "host name"},
        {"example.com", "not an address"},                  // as like a file as a host
        {"mail.example.123", "not an address"},
        {"saved.from.today.eml", "not an address"},         // a message's name, misspelt
        {"varnok.rbl.txt", "not an address"},
        {"1.2.3.4.eml", "not an address"},
        {"m.eml", "not an address"},
        {"mail\\*.eml", "not an address"},
        {"", "not an address"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reading(c.argument), c.want) << c.argument;
}

TEST(AddressQuery, Refusals)
{
    // Each refused form names what was typed, and the address or zone where it has them.
    const Said range = ArgumentRefusal("192.0.2.0/24", ReadArgument("192.0.2.0/24"));
    EXPECT_EQ(range.Id, Text::kArgumentRange);
    EXPECT_EQ(range.Arguments, (std::vector<std::string>{"192.0.2.0/24", "192.0.2.0"}));
    const Said query = ArgumentRefusal("2.0.0.127.bl.test", ReadArgument("2.0.0.127.bl.test"));
    EXPECT_EQ(query.Id, Text::kArgumentQueryName);
    EXPECT_EQ(query.Arguments,
              (std::vector<std::string>{"2.0.0.127.bl.test", "127.0.0.2", "bl.test"}));
    EXPECT_EQ(ArgumentRefusal("::1", ReadArgument("::1")).Id, Text::kArgumentIpv6);
    const struct {
        const char* argument;
        Text id;
        const char* address;        // the address the refusal names
    } named[] = {
        {"192.0.2.1/33", Text::kArgumentBadPrefix, "192.0.2.1"},
        {"\xEF\xBC\x91.\xEF\xBC\x92.3.4", Text::kArgumentFullWidth, "1.2.3.4"},
        {"0x7f000001", Text::kArgumentHexadecimal, "127.0.0.1"},
    };
    for (const auto& c : named) {
        const Said said = ArgumentRefusal(c.argument, ReadArgument(c.argument));
        EXPECT_EQ(said.Id, c.id) << c.argument;
        EXPECT_EQ(said.Arguments, (std::vector<std::string>{c.argument, c.address})) << c.argument;
    }
    EXPECT_TRUE(IsTaken(ArgumentForm::kBracketed));
    EXPECT_FALSE(IsTaken(ArgumentForm::kRange));
}

TEST(AddressQuery, AddressesTheScanOfAHeaderPassesBy)
{
    // Written out as a header writes it: seven characters are too few for the scan, eight do.
    const struct {
        int numbers[4];
        bool skips;
        std::size_t length;
    } cases[] = {
        {{1, 2, 3, 4}, true, 7},
        {{8, 8, 8, 8}, true, 7},
        {{1, 2, 3, 44}, false, 8},
        {{10, 0, 0, 1}, false, 8},
        {{255, 255, 255, 255}, false, 15},
    };
    for (const auto& c : cases) {
        std::size_t length = 0;
        EXPECT_EQ(ScanSkips(c.numbers, length), c.skips) << c.numbers[0] << "." << c.numbers[3];
        EXPECT_EQ(length, c.length) << c.numbers[0] << "." << c.numbers[3];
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
