// The one decimal writer of the portable core: the log stamp's zero-filled parts, and the
// check's query names and hit count. By hand, because it runs for every log entry and every
// query name, where a formatted print would cost more than the rest of the work.
#pragma once

namespace varnok {

// WriteDecimal: value in decimal, zero-filled to at least width characters (a minus sign
// counting among them), as "%0*d" writes it, without a NUL; returns the end of what was
// written, at most 11 characters past out when width is at most 11.
inline char* WriteDecimal(char* out, int value, int width)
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

}  // namespace varnok
