// A message as varnok-try hands it to the plug-in, and what the plug-in reads of it.
//
// The mail client hands the plug-in CR LF text, so a file saved with bare LF line ends is
// passed with CR LF (ToCrLf). The plug-in reads the text up to its first NUL and its header
// up to the first CR LF CR LF its own detector sees (FindHeaderEnd); the addresses it checks
// come from the product's own header scan (CheckedAddresses), and the ones a header shows
// that it never asks are found beside them (SkippedAddresses).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/findings/ipv4_address.h"

namespace varnok_engine {

// ToCrLf: text with each LF that has no CR before it made CR LF; bare_lf gets how many.
std::string ToCrLf(const std::string& text, std::size_t& bare_lf);

enum class HeaderEndKind { kEmptyLine, kNul, kNone };

struct HeaderEnd {
    HeaderEndKind Kind;
    int Line;       // kEmptyLine: the header's lines; kNul: the line of the NUL; kNone: 0
};

// FindHeaderEnd: where the plug-in's scan of text stops.
HeaderEnd FindHeaderEnd(const std::string& text);

struct CheckedAddress {
    std::string Token;      // as written, as the plug-in logs it
    Address Value;          // the numbers the plug-in read of it
    int Count;              // times it stands in the header
};

// CheckedAddresses: the addresses the plug-in checks in the NUL-terminated text, in header
// order of their first appearance.
std::vector<CheckedAddress> CheckedAddresses(const char* text);

// Why the plug-in never asks for an address a header shows.
enum class SkipReason {
    kShort,     // an IPv4 address written in fewer than 8 characters (1.2.3.4): the scan
                // examines only runs of 8 digits and dots or more
    kIpv6,      // the plug-in checks IPv4 addresses only
};

struct SkippedAddress {
    std::string Written;
    SkipReason Why;
    int Count;              // times it stands in the header
};

// SkippedAddresses: the addresses in the header of the NUL-terminated text that the plug-in
// never asks for: the short IPv4 ones, then the IPv6 ones, each in header order of their
// first appearance.
std::vector<SkippedAddress> SkippedAddresses(const char* text);

}  // namespace varnok_engine
