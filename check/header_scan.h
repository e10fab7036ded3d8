// Header scan: finds the IPv4 addresses written in a message header.
//
// ScanHeader() walks the text once, up to the first CR LF CR LF (the end of the last header
// line and the empty line after it) or the terminating NUL, collecting runs of digits and
// dots as tokens. A token of 8 to 15 characters that begins with a dotted-decimal address
// (four runs of digits joined by single dots, each at most 255, leading zeros read as
// decimal, whatever follows the fourth run ignored) is handed to the caller; shorter tokens,
// tokens still open at the end of the text and tokens that are no address leave no trace. A 16th digit or dot discards the token and is dropped
// itself, so the next digit or dot starts a new token. Nothing is allocated.
//
// The scan reads the text in aligned blocks of 16 bytes (header_scan.cpp says how), so it may
// read up to 31 bytes before the text and after its NUL, never past the aligned 32 bytes that
// hold the NUL: they never cross into another page. A token it examines is read once more,
// with two loads that lie inside the token.
// PlainScanHeader() and ParseAddress() (tests/support/plain_header_scan.h) are the same scan
// one byte at a time, the reference the fast one is tested against.
#pragma once

#include "contract/contract.h"

namespace varnok {

constexpr int kTokenMax = 15;       // longest token: 255.255.255.255
constexpr int kTokenMin = 8;        // shortest token examined: 1.2.3.44

constexpr bool IsTokenChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The header-end detector: state 0 to 3 counts the characters of CR LF CR LF seen in a row;
// kHeaderEnded (4) means the header has ended. A character that breaks the run always leads
// back to 0.
inline int NextHeaderEndState(int state, unsigned char c)
{
    return c == static_cast<unsigned char>(kHeaderEnd[state]) ? state + 1 : 0;
}

// A scan between two addresses: its place in the text, and the last address it found.
struct HeaderScan {
    const unsigned char* Window;    // the aligned 32 bytes being scanned; nullptr once ended
    unsigned Events;                // bit i: byte i of the window is an event not yet taken
    unsigned TokenBytes;            // bit i: byte i of the window is a digit or a dot
    char Token[kTokenMax + 1];      // the address as written, NUL-terminated
    int Numbers[4];
};

// StartHeaderScan: a scan placed at the start of text.
HeaderScan StartHeaderScan(const char* text);

// NextAddress: moves scan to the next accepted address and returns true, or returns false
// once the header or the text has ended.
bool NextAddress(HeaderScan& scan);

// ScanHeader: calls on_address(token, numbers) for each accepted address, in header order.
// token is the NUL-terminated text as written (leading zeros and tail included).
template <class OnAddress>
void ScanHeader(const char* text, OnAddress&& on_address)
{
    HeaderScan scan = StartHeaderScan(text);
    while (NextAddress(scan))
        on_address(static_cast<const char*>(scan.Token),
                   static_cast<const int*>(scan.Numbers));
}

}  // namespace varnok
