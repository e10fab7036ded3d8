// The before-filter check: from a message's raw text and the zone list to the result
// header block that the mail client adds to the message.
//
// CheckMessage() scans the header (header_scan.h), builds one query name per accepted address
// and zone, logs each accepted address, then starts the resolver, looks every query name up in
// order and cleans the resolver up again, also when there is nothing to look up. Each name
// that resolves is a hit. The lookup and the log are handed in, so that the portable core
// decides the order of calls and the Windows glue only makes them.
#pragma once

#include <string>
#include <vector>

namespace varnok {

using ZoneNames = std::vector<std::string>;

// The lookup seam: Start once, Lookup once per query name, Cleanup once, in that order.
struct Resolver {
    void (*Start)();
    bool (*Lookup)(const char* name);   // true when the name resolves to any address
    void (*Cleanup)();
};

using LogSink = void (*)(const char* text);

constexpr int kFormatArea = 2048;   // a query name holds at most 2047 characters

// FormatQueryName: writes "d.c.b.a.zone" for the address a.b.c.d into area. Returns false,
// leaving no name, when it would not fit: a cut name would ask a different zone.
bool FormatQueryName(char (&area)[kFormatArea], const int numbers[4], const std::string& zone);

// BuildResultBlock: the hit lines of the names that resolved, the count line, the flag line.
std::string BuildResultBlock(const std::vector<std::string>& hits);

// CheckMessage: the whole check of one message; returns the result header block.
std::string CheckMessage(const char* text, const ZoneNames& zones, const Resolver& resolver,
                         LogSink log);

}  // namespace varnok
