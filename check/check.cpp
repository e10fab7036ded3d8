// The before-filter check over one message.
#include "check/check.h"

#include <cstdio>

#include "check/header_scan.h"

namespace varnok {

bool FormatQueryName(char (&area)[kFormatArea], const int numbers[4], const std::string& zone)
{
    const int length = std::snprintf(area, sizeof area, "%d.%d.%d.%d.%s", numbers[3],
                                     numbers[2], numbers[1], numbers[0], zone.c_str());
    return length >= 0 && length < kFormatArea;
}

std::string BuildResultBlock(const std::vector<std::string>& hits)
{
    std::string block;
    for (const std::string& name : hits) {
        block += "X-Varnok-Hit: ";
        block += name;
        block += "\r\n";
    }
    char area[kFormatArea];
    std::snprintf(area, sizeof area, "%d\r\n", static_cast<int>(hits.size()));
    block += "X-Varnok-HitCount: ";
    block += area;
    block += hits.empty() ? "X-Varnok-HitFlag: 0" : "X-Varnok-HitFlag: 1";
    return block;
}

std::string CheckMessage(const char* text, const ZoneNames& zones, const Resolver& resolver,
                         LogSink log)
{
    std::vector<std::string> query_list;
    char area[kFormatArea];
    ScanHeader(text, [&](const char* token, const int* numbers) {
        for (const std::string& zone : zones) {
            if (FormatQueryName(area, numbers, zone))
                query_list.emplace_back(area);
        }
        std::snprintf(area, sizeof area, "check: %s\r\n", token);
        log(area);
    });

    resolver.Start();
    std::vector<std::string> hits;
    for (const std::string& name : query_list) {
        if (resolver.Lookup(name.c_str()))
            hits.push_back(name);
    }
    resolver.Cleanup();
    return BuildResultBlock(hits);
}

}  // namespace varnok
