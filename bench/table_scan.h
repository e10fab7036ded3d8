// The header scan as it was before it classified 16 bytes at a time: runs of digits and dots
// taken whole, plain bytes passed over one table look-up a byte. Kept for the benchmark alone,
// so that the gain of the present scan is measured in the same run, on the same bytes.
#pragma once

#include "check/header_scan.h"
#include "tests/support/plain_header_scan.h"    // ParseAddress

namespace varnok_bench {

constexpr bool IsTableTokenChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Plain bytes neither extend a token, nor start CR LF CR LF, nor end the text.
struct PlainByteTable {
    bool plain[256];
    constexpr PlainByteTable() : plain()
    {
        for (int c = 0; c < 256; ++c)
            plain[c] = !(IsTableTokenChar(static_cast<unsigned char>(c)) || c == '\r' || c == '\0');
    }
};
inline constexpr PlainByteTable kPlainBytes{};

// TableScanHeader: the same calls as varnok::ScanHeader, in the same order.
template <class OnAddress>
void TableScanHeader(const char* text, OnAddress&& on_address)
{
    static const char kHeaderEnd[] = "\r\n\r\n";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int header_end_state = 0;
    while (*p) {
        if (IsTableTokenChar(*p)) {
            const unsigned char* run = p;
            while (IsTableTokenChar(*p))
                ++p;
            if (!*p)
                return;
            const int length = static_cast<int>((p - run) % (varnok::kTokenMax + 1));
            if (length >= varnok::kTokenMin) {
                char token[varnok::kTokenMax + 1];
                for (int i = 0; i < length; ++i)
                    token[i] = static_cast<char>(p[i - length]);
                token[length] = '\0';
                int numbers[4];
                if (varnok::ParseAddress(token, numbers))
                    on_address(static_cast<const char*>(token), static_cast<const int*>(numbers));
            }
            header_end_state = 0;
        }
        header_end_state =
            *p == static_cast<unsigned char>(kHeaderEnd[header_end_state]) ? header_end_state + 1 : 0;
        if (header_end_state == 4)
            return;
        ++p;
        if (header_end_state == 0) {
            while (kPlainBytes.plain[*p])
                ++p;
        }
    }
}

}  // namespace varnok_bench
