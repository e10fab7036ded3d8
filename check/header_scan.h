// Header scan: finds the IPv4 addresses written in a message header.
//
// ScanHeader() walks the text once, up to the first CR LF CR LF (the end of the last header
// line and the empty line after it) or the terminating NUL, collecting runs of digits and
// dots as tokens. A token of 8 to 15 characters that begins with a dotted-decimal address is
// handed to the caller; shorter tokens, tokens still open at the end of the text and tokens
// that are no address leave no trace. A 16th digit or dot discards the token and is dropped
// itself, so the next digit or dot starts a new token. Nothing is allocated.
#pragma once

namespace varnok {

constexpr int kTokenMax = 15;       // longest token: 255.255.255.255
constexpr int kTokenMin = 8;        // shortest token examined: 1.2.3.44

// ParseAddress: reads a NUL-terminated token of digits and dots as the pattern
// "%d%c%d%c%d%c%d" would. Returns true, with the four numbers in the order written, when the
// token begins with four runs of digits joined by single dots, each at most 255 (leading
// zeros read as decimal); whatever follows the fourth run is ignored.
bool ParseAddress(const char* token, int numbers[4]);

inline bool IsTokenChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

// A byte that neither extends a token, nor starts CR LF CR LF, nor ends the text. Once the
// token is empty and the header-end state is 0, such a byte changes neither, so a run of them
// is passed over in a tight loop. Letters, the bulk of a header, take one comparison.
inline bool IsPlainByte(unsigned char c)
{
    return c > '9' || (c < '0' && c != '.' && c != '\r' && c != '\0');
}

// The header-end detector: state 0 to 3 counts the characters of CR LF CR LF seen in a row;
// 4 means the header has ended. A character that breaks the run always leads back to 0.
inline int NextHeaderEndState(int state, unsigned char c)
{
    static const char kHeaderEnd[] = "\r\n\r\n";
    return c == static_cast<unsigned char>(kHeaderEnd[state]) ? state + 1 : 0;
}

// ScanHeader: calls on_address(token, numbers) for each accepted address, in header order.
// token is the NUL-terminated text as written (leading zeros and tail included).
template <class OnAddress>
void ScanHeader(const char* text, OnAddress&& on_address)
{
    char token[kTokenMax + 1];
    int length = 0;
    int header_end_state = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        if (IsTokenChar(c)) {
            header_end_state = 0;
            if (length == kTokenMax) {
                length = 0;         // 16th character: the token goes, and so does this one
                continue;
            }
            token[length++] = static_cast<char>(c);
            continue;
        }
        if (length >= kTokenMin) {
            token[length] = '\0';
            int numbers[4];
            if (ParseAddress(token, numbers))
                on_address(static_cast<const char*>(token), static_cast<const int*>(numbers));
        }
        length = 0;
        header_end_state = NextHeaderEndState(header_end_state, c);
        if (header_end_state == 4)
            return;
        if (header_end_state == 0) {
            while (IsPlainByte(p[1]))
                ++p;
        }
    }
}

}  // namespace varnok
