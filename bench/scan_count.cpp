// The scan alone, for counting its instructions under callgrind (see instructions.sh):
// builds one of the benchmark texts, scans it once in ScanForCount, and prints the bytes
// scanned and the addresses found, so that the script can divide the count by the bytes.
#include <cstdio>
#include <cstring>

#include "bench/scan_inputs.h"
#include "check/header_scan.h"

// Kept out of line and unmangled so that callgrind can collect inside it alone
// (--toggle-collect=ScanForCount): building the text costs far more than scanning it.
extern "C" __attribute__((noinline)) int ScanForCount(const char* text)
{
    int found = 0;
    varnok::ScanHeader(text, [&](const char*, const int*) { ++found; });
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "header") != 0 && std::strcmp(argv[1], "text") != 0)) {
        std::fprintf(stderr, "usage: %s header|text\n", argv[0]);
        return 2;
    }
    const bool header = std::strcmp(argv[1], "header") == 0;
    const varnok_bench::ScanInput input =
        header ? varnok_bench::MakeHeaderMessage() : varnok_bench::MakeUnendedText();
    const int found = ScanForCount(input.text.c_str());
    std::printf("bytes %zu addresses %d\n", input.scanned, found);
    if (found != input.addresses) {
        std::fprintf(stderr, "found %d addresses, want %d\n", found, input.addresses);
        return 1;
    }
    return 0;
}
