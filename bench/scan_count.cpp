// The scan alone, for counting its instructions under callgrind (see instructions.sh):
// builds one of the benchmark inputs, scans each of its texts once in ScanForCount, and
// prints the bytes scanned and the addresses found, so that the script can divide the count
// by the bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/scan_inputs.h"
#include "check/header_scan.h"

using varnok_bench::ScanInput;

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
    const char* const kinds[] = {"header5k", "header64k", "text4m"};
    ScanInput (*const makers[])() = {varnok_bench::MakeSmallHeaders,
                                     varnok_bench::MakeHeaderMessage,
                                     varnok_bench::MakeUnendedText};
    int kind = -1;
    for (int i = 0; i < 3; ++i) {
        if (argc == 2 && std::strcmp(argv[1], kinds[i]) == 0)
            kind = i;
    }
    if (kind < 0) {
        std::fprintf(stderr, "usage: %s header5k|header64k|text4m\n", argv[0]);
        return 2;
    }
    const ScanInput input = makers[kind]();
    int found = 0;
    for (const std::string& text : input.texts)
        found += ScanForCount(text.c_str());
    std::printf("bytes %zu addresses %d\n", input.scanned, found);
    if (found != input.addresses) {
        std::fprintf(stderr, "found %d addresses, want %d\n", found, input.addresses);
        return 1;
    }
    return 0;
}
