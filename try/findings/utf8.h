// UTF-8 as varnok-try reads it: well-formed characters only. An overlong form (which hides a
// character from a filter), a surrogate, a code point past U+10FFFF and a character cut
// short are no characters. Portable.
#pragma once

#include <cstddef>

namespace varnok_try {

// Utf8Length: the length of the well-formed UTF-8 character at the start of the size bytes
// at text, or 0 when none begins there.
inline std::size_t Utf8Length(const char* text, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    // The length a lead byte announces, and the least code point of that length (a smaller
    // one written so long is an overlong form).
    std::size_t length = 0;
    unsigned long least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (length > size)
        return 0;
    unsigned long point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// IsUtf8: whether the size bytes at text are well-formed UTF-8 throughout.
inline bool IsUtf8(const char* text, std::size_t size)
{
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = Utf8Length(text + at, size - at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace varnok_try
