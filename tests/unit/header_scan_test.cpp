// Tests of the header scan: which runs of digits and dots become addresses, where the header
// ends, and how a token is parsed into its four numbers. Each case is a row of a table; a
// failure names the row and prints what the scan found beside what it should have found.
// Every row is run through the fast scan, through the plain reference scan, and through the
// fast scan at each of the 16 places a text can start in a 16-byte block, between neighbours
// that a scan looking outside the text would take for addresses.
#include "check/header_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "check/plain_header_scan.h"
#include "show.h"

using varnok::ParseAddress;
using varnok::PlainScanHeader;
using varnok::ScanHeader;
using varnok_test::Show;

namespace {

// The tokens handed to the caller, as written, in the order the scan met them.
std::vector<std::string> Scan(const std::string& text)
{
    std::vector<std::string> found;
    ScanHeader(text.c_str(), [&](const char* token, const int*) { found.push_back(token); });
    return found;
}

std::vector<std::string> PlainScan(const std::string& text)
{
    std::vector<std::string> found;
    PlainScanHeader(text.c_str(), [&](const char* token, const int*) { found.push_back(token); });
    return found;
}

// The fast scan of text placed offset bytes past a 16-byte boundary, with digits and dots
// in the 32 bytes before it and an address and a header end right after its NUL.
std::vector<std::string> ScanPlaced(const std::string& text, std::size_t offset)
{
    static const char kAfter[] = "10.20.30.40 \r\n\r\n";
    std::vector<char> area(16 + 32 + offset + text.size() + sizeof kAfter + 16, '7');
    char* start = area.data() + (16 - reinterpret_cast<std::uintptr_t>(area.data()) % 16) + 32 +
                  offset;
    for (char* p = start - 32; p < start; p += 4)
        p[0] = '.';
    std::memcpy(start, text.c_str(), text.size() + 1);
    std::memcpy(start + text.size() + 1, kAfter, sizeof kAfter);
    std::vector<std::string> found;
    ScanHeader(start, [&](const char* token, const int*) { found.push_back(token); });
    return found;
}

struct ScanCase {
    const char* label;
    std::string text;
    std::vector<std::string> want;
};

void RunScanCases(const std::vector<ScanCase>& cases)
{
    for (const ScanCase& c : cases) {
        const std::vector<std::string> got = Scan(c.text);
        if (got != c.want)
            ADD_FAILURE() << c.label << ": scan of " << Show(c.text) << ": got " << Show(got)
                          << ", want " << Show(c.want);
        const std::vector<std::string> plain = PlainScan(c.text);
        if (plain != c.want)
            ADD_FAILURE() << c.label << ": plain scan of " << Show(c.text) << ": got "
                          << Show(plain) << ", want " << Show(c.want);
        for (std::size_t offset = 0; offset < 16; ++offset) {
            const std::vector<std::string> placed = ScanPlaced(c.text, offset);
            if (placed != c.want)
                ADD_FAILURE() << c.label << ": scan of " << Show(c.text) << " at offset "
                              << offset << " of a block: got " << Show(placed) << ", want "
                              << Show(c.want);
        }
    }
}

const std::string k15 = "123456789012345";     // fills a token to its limit

TEST(HeaderScan, TokenBounds)
{
    RunScanCases({
        {"7 characters are never examined", "a 1.2.3.4 b", {}},
        {"8 characters are examined", "a 1.2.3.44 b", {"1.2.3.44"}},
        {"8 characters with a leading zero", "a 01.2.3.4 b", {"01.2.3.4"}},
        {"15 characters are examined", "a 255.255.255.255 b", {"255.255.255.255"}},
        {"16 characters yield nothing", "a 255.255.255.2555 b", {}},
        {"16 digits yield nothing", "a 1234567890123456 b", {}},
        // Were the 16th character kept, the new token would be ".10.20.30.40" or
        // "610.20.30.40", neither of them an address.
        {"the 16th dot is dropped, the rest is a new token", "a " + k15 + ".10.20.30.40 b",
         {"10.20.30.40"}},
        {"the 16th digit is dropped, the rest is a new token", "a " + k15 + "610.20.30.40 b",
         {"10.20.30.40"}},
        {"the new token overflows too", "a " + k15 + "6255.255.255.2555 b", {}},
        {"the new token is too short", "a " + k15 + "61.2.3.4 b", {}},
        {"two tokens in one 31-character run", "a " + k15 + "6" + "255.255.255.255 b",
         {"255.255.255.255"}},
    });
}

TEST(HeaderScan, WhatSeparatesTokens)
{
    RunScanCases({
        {"letters on both sides", "abc10.20.30.40xyz", {"10.20.30.40"}},
        {"brackets", "Received: from x ([10.20.30.40])", {"10.20.30.40"}},
        {"CR ends a token", "X: 10.20.30.40\r\nY: z", {"10.20.30.40"}},
        // A scan that masked off the high bit would read 0xB1 as '1' and 0xAE as '.'.
        {"bytes from 0x80 are separators", "x\xB1" "1.2.3.44\xAE" "y", {"1.2.3.44"}},
        {"0xFF is a separator", "\xFF" "10.20.30.40\xFF", {"10.20.30.40"}},
        {"a token that ends the text is not examined", "X: 10.20.30.40", {}},
        {"an empty text", "", {}},
    });
}

TEST(HeaderScan, WhatIsAccepted)
{
    RunScanCases({
        {"rejected tokens leave no trace",
         "256.1.1.1 1.2.3.256 1..2.3.4 .1.2.3.4 10.20.30. 10.20.30.40000 x", {}},
        // The fast parse takes the four numbers together: 256 can only show beside zeros.
        {"256 beside zeros", "a 0.0.0.256 256.0.0.0 b", {}},
        {"leading zeros stay as written", "a 01.02.03.04 b", {"01.02.03.04"}},
        // A zero is the one digit that may stand three or more places before a number's end.
        {"leading zeros on numbers of four digits and more", "a 0001.2.3.4 1.2.3.0255 b",
         {"0001.2.3.4", "1.2.3.0255"}},
        {"a leading zero before a number over 255", "a 1.2.3.0256 0256.0.0.0 b", {}},
        {"a tail after the fourth number stays", "a 1.2.3.4.5 b", {"1.2.3.4.5"}},
        {"a trailing dot stays", "a 10.20.30.40. b", {"10.20.30.40."}},
        {"duplicates are kept, in order", "1.1.1.11 2.2.2.22 1.1.1.11 x",
         {"1.1.1.11", "2.2.2.22", "1.1.1.11"}},
    });
}

TEST(HeaderScan, HeaderEnd)
{
    RunScanCases({
        {"the body is not scanned", "A: 1.1.1.11\r\n\r\nB: 2.2.2.22 x", {"1.1.1.11"}},
        {"an address right before the empty line", "A: 1.1.1.11\r\n\r\n", {"1.1.1.11"}},
        {"an address as the header end's neighbour", "A: 1.1.1.11\r\n\r\n2.2.2.22 x",
         {"1.1.1.11"}},
        {"bare LF never ends the header", "A: 1.1.1.11\n\nB: 2.2.2.22 x",
         {"1.1.1.11", "2.2.2.22"}},
        {"LF CR LF is no end", "A\n\r\nB: 2.2.2.22 x", {"2.2.2.22"}},
        {"CR LF LF is no end", "A\r\n\nB: 2.2.2.22 x", {"2.2.2.22"}},
        // A CR that breaks the run does not start a new one.
        {"CR CR LF CR LF is no end", "A\r\r\n\r\nB: 2.2.2.22 x", {"2.2.2.22"}},
        {"CR LF CR CR LF CR LF is no end", "A\r\n\r\r\n\r\nB: 2.2.2.22 x", {"2.2.2.22"}},
        {"a full CR LF CR LF after a broken run", "A\r\n\r\r\n\r\n\r\nB: 2.2.2.22 x", {}},
        {"a digit breaks the run", "A\r\n1\r\nB: 2.2.2.22 x", {"2.2.2.22"}},
        {"a dot breaks the run", "A\r\n\r.\nB: 2.2.2.22 x", {"2.2.2.22"}},
        {"the empty line at the very start", "\r\n\r\nB: 2.2.2.22 x", {}},
    });
}

// Every prefix of a message: an address is found once the character after it is there, and
// never from the body.
TEST(HeaderScan, EveryTruncation)
{
    const std::string text =
        "Received: from x ([10.20.30.40]) by y\r\nX-Ip: 1.2.3.44,\r\n\r\nBody 5.6.7.88 z\r\n";
    const std::size_t after_first = text.find(']');
    const std::size_t after_second = text.find(',');
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const std::string prefix = text.substr(0, n);
        std::vector<std::string> want;
        if (n > after_first)
            want.push_back("10.20.30.40");
        if (n > after_second)
            want.push_back("1.2.3.44");
        const std::vector<std::string> got = Scan(prefix);
        if (got != want)
            ADD_FAILURE() << "first " << n << " bytes " << Show(prefix) << ": got " << Show(got)
                          << ", want " << Show(want);
    }
}

TEST(HeaderScan, NumbersHandedOn)
{
    struct Case {
        const char* token;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"010.020.030.099", {"10", "20", "30", "99"}},
        {"0001.2.3.0255", {"1", "2", "3", "255"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        ScanHeader(("a " + std::string(c.token) + " b").c_str(), [&](const char*, const int* n) {
            for (int i = 0; i < 4; ++i)
                got.push_back(std::to_string(n[i]));
        });
        EXPECT_EQ(got, c.want) << "numbers of " << c.token << ": got " << Show(got)
                               << ", want " << Show(c.want);
    }
}

TEST(ParseAddress, Cases)
{
    struct Case {
        const char* label;
        const char* token;
        bool ok;
        int want[4];
    };
    const Case cases[] = {
        {"plain", "10.20.30.40", true, {10, 20, 30, 40}},
        {"all zeros", "0.0.0.0", true, {0, 0, 0, 0}},
        {"all 255", "255.255.255.255", true, {255, 255, 255, 255}},
        {"leading zeros are decimal, not octal", "010.020.030.099", true, {10, 20, 30, 99}},
        {"many leading zeros", "0000000001.2.3.4", true, {1, 2, 3, 4}},
        {"a tail is ignored", "1.2.3.4.5", true, {1, 2, 3, 4}},
        {"a long tail is ignored", "1.2.3.4.5.6.777", true, {1, 2, 3, 4}},
        {"a trailing dot is ignored", "1.2.3.4.", true, {1, 2, 3, 4}},
        {"a tail with a double dot is ignored", "1.2.3.4..", true, {1, 2, 3, 4}},
        {"256 first", "256.1.1.1", false, {}},
        {"256 last", "1.2.3.256", false, {}},
        {"256 in the middle", "1.256.3.4", false, {}},
        {"a double dot", "1..2.3.4", false, {}},
        {"a leading dot", ".1.2.3.4", false, {}},
        {"three numbers and a dot", "10.20.30.", false, {}},
        {"three numbers", "10.20.30", false, {}},
        {"15 digits", "123456789012345", false, {}},
        {"a run that wraps a 32-bit value to 0", "1.2.3.4294967296", false, {}},
        {"a run that wraps a 32-bit value to 1", "4294967297.2.3.4", false, {}},
        {"empty", "", false, {}},
        {"dots only", "........", false, {}},
    };
    for (const Case& c : cases) {
        int got[4] = {-1, -1, -1, -1};
        const bool ok = ParseAddress(c.token, got);
        if (ok != c.ok) {
            ADD_FAILURE() << c.label << ": ParseAddress(\"" << c.token << "\"): got " << ok
                          << ", want " << c.ok;
            continue;
        }
        if (!ok)
            continue;
        for (int i = 0; i < 4; ++i) {
            if (got[i] != c.want[i])
                ADD_FAILURE() << c.label << ": number " << i << " of \"" << c.token
                              << "\": got " << got[i] << ", want " << c.want[i];
        }
    }
}

}  // namespace
