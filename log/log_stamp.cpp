// Formatting of the activity log's time stamp, by hand: it is written once per log entry,
// and a formatted print costs more than the rest of the entry's work.
#include "log/log_stamp.h"

#include <cstring>

namespace varnok {

// WritePadded: value in decimal, zero-filled to at least width characters (a minus sign
// counting among them), as "%0*d" writes it; returns the end of what was written.
static char* WritePadded(char* out, int value, int width)
{
    // Unsigned arithmetic: the magnitude of the most negative int fits, and on i686 no
    // 64-bit division is called for each digit.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) {
        *out++ = '-';
        --width;
    }
    for (int zeros = width - count; zeros > 0; --zeros)
        *out++ = '0';
    while (count)
        *out++ = digits[--count];
    return out;
}

int FormatLogStamp(char* out, std::size_t size, const LocalTime& t)
{
    char stamp[kStampArea];
    char* p = stamp;
    p = WritePadded(p, t.Year, 4);
    *p++ = '/';
    p = WritePadded(p, t.Month, 2);
    *p++ = '/';
    p = WritePadded(p, t.Day, 2);
    *p++ = ' ';
    p = WritePadded(p, t.Hour, 2);
    *p++ = ':';
    p = WritePadded(p, t.Minute, 2);
    *p++ = ':';
    p = WritePadded(p, t.Second, 2);
    *p++ = ' ';
    if (size == 0)
        return 0;                   // nothing written: an area of 0 bytes holds not even the NUL
    const std::size_t length = static_cast<std::size_t>(p - stamp);
    const std::size_t written = length < size ? length : size - 1;
    std::memcpy(out, stamp, written);
    out[written] = '\0';
    return static_cast<int>(written);
}

}  // namespace varnok
