// The check's results as whole strings, for the tests, the fuzzers and the benchmarks: the
// plug-in builds its block in reused storage (check/check.h) and needs neither of these, so
// they are kept out of it.
#pragma once

#include <string>
#include <vector>

#include "check/check.h"

namespace varnok {

// BuildResultBlock: the result block of these hits, in order, as AppendHitLine and
// EndResultBlock make it.
inline std::string BuildResultBlock(const std::vector<std::string>& hits)
{
    std::string block;
    for (const std::string& name : hits)
        AppendHitLine(block, name.c_str());
    EndResultBlock(block, static_cast<int>(hits.size()));
    return block;
}

// CheckMessage: the whole check of one message, its result block returned in a new string.
inline std::string CheckMessage(const char* text, const ZoneNames& zones,
                                const Resolver& resolver, LogSink log)
{
    std::string block;
    CheckMessage(text, zones, resolver, log, block);
    return block;
}

}  // namespace varnok
