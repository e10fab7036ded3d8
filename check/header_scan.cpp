// Address parsing for the header scan.
#include "check/header_scan.h"

namespace varnok {

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits is read in full; its value stops growing once it is past 255, so a
// 15-digit run cannot overflow and still rejects the token.
bool ParseAddress(const char* token, int numbers[4])
{
    const char* p = token;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*p != '.')
                return false;
            ++p;
        }
        if (!IsDigit(*p))
            return false;
        int value = 0;
        for (; IsDigit(*p); ++p) {
            if (value <= 255)
                value = value * 10 + (*p - '0');
        }
        if (value > 255)
            return false;
        numbers[i] = value;
    }
    return true;
}

}  // namespace varnok
