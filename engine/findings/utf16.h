// UTF-16 text as varnok-try reads it, for the zone list doctor and for a file given as a
// message: the byte order its byte-order mark names, and its characters narrowed to 8-bit
// text as far as zone names, comments, blanks and line ends go. Notepad writes UTF-16 with
// a mark; a file without one is told apart by its zero bytes (input_kind.cpp). Portable.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_engine {

enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

// Utf16Bom: the byte order that a byte-order mark at the start of text names; kNone when no
// mark begins it.
inline Utf16Order Utf16Bom(const std::string& text)
{
    if (text.compare(0, 2, "\xFF\xFE") == 0)
        return Utf16Order::kLittleEndian;
    if (text.compare(0, 2, "\xFE\xFF") == 0)
        return Utf16Order::kBigEndian;
    return Utf16Order::kNone;
}

// NarrowedUtf16: the characters of text, UTF-16 in order, as 8-bit text: ASCII kept, the
// full-width blank (U+3000) a blank, any other character a '?', which is no name character;
// the byte-order mark is left out, and so is an odd last byte, which is no character.
inline std::string NarrowedUtf16(const std::string& text, Utf16Order order)
{
    std::string narrowed;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const unsigned first = static_cast<unsigned char>(text[i]);
        const unsigned second = static_cast<unsigned char>(text[i + 1]);
        const unsigned unit =
            order == Utf16Order::kBigEndian ? first << 8 | second : second << 8 | first;
        if (i == 0 && unit == 0xFEFF)
            continue;
        narrowed += unit < 0x80 ? static_cast<char>(unit) : unit == 0x3000 ? ' ' : '?';
    }
    return narrowed;
}

}  // namespace varnok_engine
