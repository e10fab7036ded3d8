// Tests of the decimal writer that the log stamp and the query names share: "%0*d" as the
// C library writes it, with no NUL after the digits, at the value's edges.
#include "log/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

using varnok::WriteDecimal;

namespace {

TEST(WriteDecimal, Cases)
{
    struct Case {
        const char* label;
        int value;
        int width;
        std::string want;
    };
    const Case cases[] = {
        {"zero", 0, 1, "0"},
        {"no zeros when the width is 1", 255, 1, "255"},
        {"zero-filled to the width", 7, 2, "07"},
        {"more digits than the width", 12345, 4, "12345"},
        {"the minus sign counts in the width", -5, 3, "-05"},
        {"the largest int", INT_MAX, 1, "2147483647"},
        {"the most negative int", INT_MIN, 1, "-2147483648"},
    };
    for (const Case& c : cases) {
        char out[16];
        std::memset(out, 'x', sizeof out);
        const char* end = WriteDecimal(out, c.value, c.width);
        const std::string got(out, static_cast<std::size_t>(end - out));
        if (got != c.want)
            ADD_FAILURE() << c.label << ": got \"" << got << "\", want \"" << c.want << "\"";
        if (*end != 'x')
            ADD_FAILURE() << c.label << ": got a byte written past the digits, want none";
    }
}

}  // namespace
