// Fuzz target of the zone list parser: any bytes, as one read of the file delivers them.
// Every entry is a non-empty run of name characters, no more entries than LF bytes before the
// end mark, and the entries written back one per line parse to themselves.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zones/zone_list_parse.h"

namespace {

void Require(bool ok, const char* what, const std::string& detail)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken invariant: %s: \"%s\"\n", what, detail.c_str());
    std::abort();
}

// Letters, digits, '.', '-' and '_': digits are kept in names, many real zones have them.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '-' || c == '_';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::vector<std::string> zones = varnok::ParseZoneList(bytes, size);

    std::size_t line_ends = 0;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i)
        line_ends += data[i] == '\n';
    Require(zones.size() <= line_ends, "more entries than LF bytes before 0x1A",
            std::to_string(zones.size()));

    std::string written;
    for (const std::string& zone : zones) {
        Require(!zone.empty(), "empty entry", zone);
        for (char c : zone)
            Require(IsNameChar(c), "entry with a byte that is no name character", zone);
        written += zone + '\n';
    }
    Require(varnok::ParseZoneList(written.data(), written.size()) == zones,
            "entries written one per line parse differently", written);
    return 0;
}
