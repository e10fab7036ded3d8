// UTF-8 as varnok-try reads it: well-formed characters only. An overlong form (which hides a
// character from a filter), a surrogate, a code point past U+10FFFF and a character cut
// short are no characters. DecodeUtf8 hands back the code point and its length, Utf8Length
// and IsUtf8 say only whether the bytes are well formed; HalfWidthOf reads a full-width form
// as the ASCII character it stands for. Portable.
#pragma once

#include <cstddef>

namespace varnok_engine {

// A character read from UTF-8: its code point and the number of bytes it takes, 0 when the
// bytes begin no well-formed character (Code is then 0).
struct Utf8Char {
    char32_t Code;
    std::size_t Length;
};

// DecodeUtf8: the well-formed UTF-8 character at the start of the size bytes at text.
inline Utf8Char DecodeUtf8(const char* text, std::size_t size)
{
    const Utf8Char none = {0, 0};
    if (size == 0)
        return none;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return {lead, 1};
    // The length a lead byte announces, and the least code point of that length (a smaller
    // one written so long is an overlong form).
    std::size_t length = 0;
    char32_t least = 0;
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
        return none;
    }
    if (length > size)
        return none;
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return none;
        point = point << 6 | (next & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return none;
    return {point, length};
}

// Utf8Length: the length of the well-formed UTF-8 character at the start of the size bytes
// at text, or 0 when none begins there.
inline std::size_t Utf8Length(const char* text, std::size_t size)
{
    return DecodeUtf8(text, size).Length;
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

// HalfWidthOf: the ASCII character whose full-width form (U+FF01 to U+FF5E, as Japanese
// input types letters, digits and signs) code is; 0 for any other character.
inline char HalfWidthOf(char32_t code)
{
    return code >= 0xFF01 && code <= 0xFF5E ? static_cast<char>(code - 0xFF01 + '!') : '\0';
}

}  // namespace varnok_engine
