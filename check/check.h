// The before-filter check: from a message's raw text and the zone list to the result
// header block that the mail client adds to the message.
//
// CheckMessage() scans the header (header_scan.h), logs each accepted address as it is found
// and keeps its four numbers, then starts the resolver, looks up the query name of every
// address in every zone, in that order, each name formatted just before its lookup, and cleans
// the resolver up again, also when there is nothing to look up and also when something throws
// in between. Each name that resolves is a hit. The lookup and the log are handed in, so that
// the portable core decides the order of calls and the Windows glue only makes them.
// CheckMessageOrNoHit() is the check as the plug-in's callback makes it: it never throws.
#pragma once

#include <string>
#include <vector>

#include "contract/contract.h"  // kNoHitBlock and the block's line names
#include "log/log_sink.h"

namespace varnok {

using ZoneNames = std::vector<std::string>;

// The lookup seam: Start once, Lookup once per query name, Cleanup once, in that order.
struct Resolver {
    void (*Start)();
    bool (*Lookup)(const char* name);   // true when the name resolves to any address
    void (*Cleanup)();
};

constexpr int kFormatArea = 2048;   // a query name holds at most 2047 characters

// FormatQueryName: writes "d.c.b.a.zone" for the address a.b.c.d (each number 0 to 255) into
// area. Returns false, leaving no name, when it would not fit: a cut name would ask a
// different zone.
bool FormatQueryName(char (&area)[kFormatArea], const int numbers[4], const std::string& zone);

// The result block: a hit line per name that resolved, then the count line and the flag line.
// AppendHitLine adds one hit line to block; EndResultBlock adds the two lines that end it.
void AppendHitLine(std::string& block, const char* name);
void EndResultBlock(std::string& block, int hits);

// CheckMessage: the whole check of one message; the result header block replaces what block
// held, in its storage. Throws only what allocating the addresses' storage or the block throws.
void CheckMessage(const char* text, const ZoneNames& zones, const Resolver& resolver,
                  LogSink log, std::string& block);

// CheckMessageOrNoHit: CheckMessage into block, returning block's text; when anything throws
// (memory ran out), block is emptied and kNoHitBlock is returned instead.
const char* CheckMessageOrNoHit(std::string& block, const char* text, const ZoneNames& zones,
                                const Resolver& resolver, LogSink log) noexcept;

}  // namespace varnok
