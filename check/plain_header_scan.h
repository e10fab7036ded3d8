// The header scan one byte at a time: the reference that the fast scan (header_scan.h) is
// tested and fuzzed against. It follows the rules as they are stated, with a token area, a
// count of its characters and the header-end detector's state, and nothing cleverer.
#pragma once

#include "check/header_scan.h"

namespace varnok {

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
