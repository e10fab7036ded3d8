// The header scan one byte at a time: the reference that the fast scan (check/header_scan.h)
// is tested, fuzzed and benchmarked against, and no part of the plug-in. It follows the rules
// as they are stated, with a token area, a count of its characters and the header-end
// detector's state, and nothing cleverer.
#pragma once

#include "check/header_scan.h"

namespace varnok {

// ReadNumber: the run of digits at p as a number of at most 255 in value; returns the byte
// after the run, or nullptr when p holds no digit or the number passes 255 (rejected at once,
// whatever digits follow, so a 15-digit run cannot overflow).
inline const char* ReadNumber(const char* p, int& value)
{
    unsigned number = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (number > 9)
        return nullptr;
    for (unsigned digit; (digit = static_cast<unsigned char>(*++p) - unsigned{'0'}) <= 9;) {
        number = number * 10 + digit;
        if (number > 255)
            return nullptr;
    }
    value = static_cast<int>(number);
    return p;
}

// ParseAddress: reads a token of digits and dots as the pattern "%d%c%d%c%d%c%d" would.
// Returns true, with the four numbers in the order written, when the token begins with four
// runs of digits joined by single dots, each at most 255 (leading zeros read as decimal);
// whatever follows the fourth run is ignored, so the token needs no NUL of its own when a
// byte that is neither digit nor dot follows it.
inline bool ParseAddress(const char* token, int numbers[4])
{
    const char* p = ReadNumber(token, numbers[0]);
    for (int i = 1; i < 4; ++i) {
        if (!p || *p != '.')
            return false;
        p = ReadNumber(p + 1, numbers[i]);
    }
    return p != nullptr;
}

// PlainScanHeader: the same calls as ScanHeader, for the same text, in the same order.
template <class OnAddress>
void PlainScanHeader(const char* text, OnAddress&& on_address)
{
    char token[kTokenMax + 1];
    int length = 0;
    int header_end_state = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsTokenChar(*p)) {
            if (length == kTokenMax)
                length = 0;         // a 16th character: the token and the character are dropped
            else
                token[length++] = static_cast<char>(*p);
        } else {
            token[length] = '\0';
            int numbers[4];
            if (length >= kTokenMin && ParseAddress(token, numbers))
                on_address(static_cast<const char*>(token), static_cast<const int*>(numbers));
            length = 0;
        }
        header_end_state = NextHeaderEndState(header_end_state, *p);
        if (header_end_state == 4)
            return;
    }
}

}  // namespace varnok
