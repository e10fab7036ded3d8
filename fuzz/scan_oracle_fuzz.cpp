// Fuzz target comparing the fast header scan with the plain byte-by-byte one, its reference:
// for any bytes, both must hand over the same addresses (token and numbers) in the same order.
// The text is scanned where each kind of fault would show: in an ordinary allocation; ending
// right before a page that cannot be read, so a read past the NUL's block crashes; and at
// each offset in a 16-byte block, with digits and dots before it and an address and a header
// end after its NUL, so a scan that looks outside the text finds something the plain one does not.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "check/header_scan.h"
#include "tests/support/plain_header_scan.h"

namespace {

// The addresses of one scan, one line each: token, then the four numbers.
std::string Found(const char* text, bool plain)
{
    std::string found;
    const auto add = [&](const char* token, const int* numbers) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %d %d %d %d\n", token, numbers[0], numbers[1],
                      numbers[2], numbers[3]);
        found += line;
    };
    if (plain)
        varnok::PlainScanHeader(text, add);
    else
        varnok::ScanHeader(text, add);
    return found;
}

void Compare(const char* text, const std::string& want, const char* where)
{
    const std::string got = Found(text, false);
    if (got == want)
        return;
    std::fprintf(stderr, "broken invariant: the scans differ (%s):\nfast:\n%splain:\n%s", where,
                 got.c_str(), want.c_str());
    std::abort();
}

// Two pages, the second unreadable; the text is copied to end at the last byte of the first.
struct GuardedPages {
    char* area = nullptr;
    std::size_t page = 0;
    GuardedPages()
    {
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
        if (map == MAP_FAILED || mprotect(static_cast<char*>(map) + page, page, PROT_NONE) != 0)
            std::abort();
        area = static_cast<char*>(map);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);   // adds the NUL
    const std::string want = Found(text.c_str(), true);
    Compare(text.c_str(), want, "in its own allocation");

    // Up to a page of the text, with its NUL as the last readable byte.
    static const GuardedPages guarded;
    const std::size_t length = std::strlen(text.c_str());
    if (length < guarded.page) {
        char* start = guarded.area + guarded.page - length - 1;
        std::memcpy(start, text.c_str(), length + 1);
        Compare(start, want, "before an unreadable page");
    }

    // Between look-alike neighbours, at each offset in a block.
    static const char kAfter[] = "10.20.30.40 \r\n\r\n";
    std::string area(64 + length + sizeof kAfter + 64, '7');
    for (std::size_t i = 0; i < 64; i += 4)
        area[i] = '.';
    const std::size_t base = (32 - reinterpret_cast<std::uintptr_t>(area.data()) % 32) % 32 + 32;
    for (std::size_t offset = 0; offset < 16; ++offset) {
        char* start = &area[base + offset];
        std::memset(start - 32, '7', 32);
        std::memcpy(start, text.c_str(), length + 1);
        std::memcpy(start + length + 1, kAfter, sizeof kAfter);
        Compare(start, want, "between look-alike digits and an address past the NUL");
    }
    return 0;
}
