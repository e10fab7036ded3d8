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

constexpr bool IsTokenChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Plain bytes neither extend a token, nor start CR LF CR LF, nor end the text. Once the token
// is empty and the header-end state is 0, such a byte changes neither, so a run of them is
// passed over in a tight loop, one table look-up a byte.
struct PlainByteTable {
    bool plain[256];
    constexpr PlainByteTable() : plain()
    {
        for (int c = 0; c < 256; ++c)
            plain[c] = !(IsTokenChar(static_cast<unsigned char>(c)) || c == '\r' || c == '\0');
    }
};
inline constexpr PlainByteTable kPlainBytes{};

inline bool IsPlainByte(unsigned char c) { return kPlainBytes.plain[c]; }

// The header-end detector: state 0 to 3 counts the characters of CR LF CR LF seen in a row;
// 4 means the header has ended. A character that breaks the run always leads back to 0.
inline int NextHeaderEndState(int state, unsigned char c)
{
    static const char kHeaderEnd[] = "\r\n\r\n";
    return c == static_cast<unsigned char>(kHeaderEnd[state]) ? state + 1 : 0;
}

// ExamineToken: hands the token of length characters at run to on_address if it is an address.
template <class OnAddress>
void ExamineToken(const unsigned char* run, int length, OnAddress& on_address)
{
    char token[kTokenMax + 1];
    for (int i = 0; i < length; ++i)
        token[i] = static_cast<char>(run[i]);
    token[length] = '\0';
    int numbers[4];
    if (ParseAddress(token, numbers))
        on_address(static_cast<const char*>(token), static_cast<const int*>(numbers));
}

// ScanHeader: calls on_address(token, numbers) for each accepted address, in header order.
// token is the NUL-terminated text as written (leading zeros and tail included).
template <class OnAddress>
void ScanHeader(const char* text, OnAddress&& on_address)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    int header_end_state = 0;
    while (*p) {
        if (IsTokenChar(*p)) {
            // A run of digits and dots is taken whole. Each 16th character of it discards the
            // 15 before it and is dropped itself, so the token that the byte after the run
            // ends is the run's last (length % 16) characters.
            const unsigned char* run = p;
            while (IsTokenChar(*p))
                ++p;
            if (!*p)
                return;             // a token still open at the end of the text is not examined
            const int length = static_cast<int>((p - run) % (kTokenMax + 1));
            if (length >= kTokenMin)
                ExamineToken(p - length, length, on_address);
            header_end_state = 0;
        }
        header_end_state = NextHeaderEndState(header_end_state, *p);
        if (header_end_state == 4)
            return;
        ++p;
        if (header_end_state == 0) {
            while (IsPlainByte(*p))
                ++p;
        }
    }
}

}  // namespace varnok
