// The texts that the scan benchmark and the instruction-count driver both scan: a message
// with a 64 KiB header ending in CR LF CR LF, and a 4 MiB text whose lines end in bare LF, so
// that no header end is found and the whole text is scanned. Both are made the same on every run.
#pragma once

#include <cstddef>
#include <string>

namespace varnok_bench {

struct ScanInput {
    std::string text;       // NUL-terminated by std::string, as the mail client hands it over
    std::size_t scanned;    // bytes the scan reads: up to the header end, or the whole text
    int addresses;          // addresses written in the scanned part, as the generator wrote them
};

constexpr std::size_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kUnendedBytes = 4 * 1024 * 1024;

// MakeHeaderMessage: Received, Message-ID, Date, DKIM-Signature and other lines, exactly
// kHeaderBytes up to and including the CR LF CR LF, then a body with addresses of its own.
ScanInput MakeHeaderMessage();

// MakeUnendedText: kUnendedBytes of log and prose lines ending in LF, some with an address.
ScanInput MakeUnendedText();

}  // namespace varnok_bench
