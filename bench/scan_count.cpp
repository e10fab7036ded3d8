// The scan alone, for counting its instructions under callgrind (see instructions.sh):
// builds one of the benchmark inputs, named as its argument, scans each of its texts once in
// ScanForCount and once in TableScanForCount (the scan it replaced), and prints the bytes
// scanned and the addresses found, so that the script can divide each count by the bytes.
// With --list, prints the inputs' names, one a line.
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/scan_inputs.h"
#include "bench/table_scan.h"
#include "check/header_scan.h"

using varnok_bench::ScanInput;

// Both kept out of line and unmangled so that callgrind can collect inside one alone
// (--toggle-collect=ScanForCount): building the text costs far more than scanning it.
extern "C" __attribute__((noinline)) int ScanForCount(const char* text)
{
    int found = 0;
    varnok::ScanHeader(text, [&](const char*, const int*) { ++found; });
    return found;
}

// The table scan the present one replaced (table_scan.h), counted the same way for the
// figure before.
extern "C" __attribute__((noinline)) int TableScanForCount(const char* text)
{
    int found = 0;
    varnok_bench::TableScanHeader(text, [&](const char*, const int*) { ++found; });
    return found;
}

int main(int argc, char** argv)
{
    using varnok_bench::kScanInputs;
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const varnok_bench::NamedScanInput& named : kScanInputs)
            std::printf("%s\n", named.name);
        return 0;
    }
    const varnok_bench::NamedScanInput* named = nullptr;
    for (const varnok_bench::NamedScanInput& candidate : kScanInputs) {
        if (argc == 2 && std::strcmp(argv[1], candidate.name) == 0)
            named = &candidate;
    }
    if (!named) {
        std::fprintf(stderr, "usage: %s --list | INPUT (one of the names --list prints)\n",
                     argv[0]);
        return 2;
    }
    const ScanInput input = named->make();
    int found = 0;
    int table_found = 0;
    for (const std::string& text : input.texts)
        found += ScanForCount(text.c_str());
    for (const std::string& text : input.texts)
        table_found += TableScanForCount(text.c_str());
    std::printf("bytes %zu addresses %d\n", input.scanned, found);
    if (found != input.addresses || table_found != input.addresses) {
        std::fprintf(stderr, "found %d addresses (the table scan %d), want %d\n", found,
                     table_found, input.addresses);
        return 1;
    }
    return 0;
}
