// The texts that the scan benchmark and the instruction-count driver both scan: 16 messages
// with realistic 5 KiB headers (mostly Received lines); 512 more of them, all distinct, which a
// benchmark scanning them over and over cannot teach the branch predictor as it does the 16; a
// message with a 64 KiB header ending in CR LF CR LF; and a 4 MiB text whose lines end in bare
// LF, so that no header end is found and the whole text is scanned. All are made the same on
// every run. kScanInputs names them, in the order both programs report them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnok_bench {

struct ScanInput {
    std::vector<std::string> texts;   // NUL-terminated by std::string, as the client hands them
    std::size_t scanned;    // bytes the scan reads: up to each header end, or each whole text
    int addresses;          // addresses written in the scanned parts, as the generator wrote them
};

constexpr int kSmallHeaders = 16;
constexpr int kDistinctHeaders = 512;
constexpr std::size_t kSmallHeaderBytes = 5 * 1024;
constexpr std::size_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kUnendedBytes = 4 * 1024 * 1024;

// MakeSmallHeaders: kSmallHeaders messages, each with a header of exactly kSmallHeaderBytes
// up to and including the CR LF CR LF: a chain of Received lines, authentication results, a
// DKIM signature and the usual short lines; then a short body with an address of its own.
ScanInput MakeSmallHeaders();

// MakeDistinctHeaders: kDistinctHeaders messages like those of MakeSmallHeaders, each header
// its own, from a sequence of their own.
ScanInput MakeDistinctHeaders();

// MakeHeaderMessage: Received, Message-ID, Date, DKIM-Signature and other lines, exactly
// kHeaderBytes up to and including the CR LF CR LF, then a body with addresses of its own.
ScanInput MakeHeaderMessage();

// MakeUnendedText: kUnendedBytes of log and prose lines ending in LF, some with an address.
ScanInput MakeUnendedText();

// The inputs by the names the benchmark and the driver report them under.
struct NamedScanInput {
    const char* name;
    ScanInput (*make)();
};
inline constexpr NamedScanInput kScanInputs[] = {
    {"header5k", MakeSmallHeaders},
    {"distinct5k", MakeDistinctHeaders},
    {"header64k", MakeHeaderMessage},
    {"text4m", MakeUnendedText},
};

}  // namespace varnok_bench
