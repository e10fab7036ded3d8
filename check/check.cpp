// The before-filter check over one message.
#include "check/check.h"

#include <cstring>

#include "check/header_scan.h"
#include "log/decimal.h"

namespace varnok {

namespace {

// The addresses of one message, in header order: the first kFixedAddresses in place, which is
// every address of nearly any real header; the rest, of an unusual one, in a vector.
class AddressList {
public:
    void Add(const int numbers[4])
    {
        Address& address = FixedCount < kFixedAddresses ? Fixed[FixedCount++]
                                                           : More.emplace_back();
        std::memcpy(address.Numbers, numbers, sizeof address.Numbers);
    }

    template <class OnAddress>
    void ForEach(OnAddress&& on_address) const
    {
        for (int i = 0; i < FixedCount; ++i)
            on_address(static_cast<const int*>(Fixed[i].Numbers));
        for (const Address& address : More)
            on_address(static_cast<const int*>(address.Numbers));
    }

private:
    static constexpr int kFixedAddresses = 128;
    struct Address {
        int Numbers[4];
    };
    Address Fixed[kFixedAddresses];
    int FixedCount = 0;
    std::vector<Address> More;
};

// The log entry of an accepted address: "check: <token>" and CR LF.
void LogCheckedAddress(LogSink log, const char* token)
{
    char entry[sizeof kCheckLogPrefix - 1 + kTokenMax + sizeof kLogLineEnd];
    std::memcpy(entry, kCheckLogPrefix, sizeof kCheckLogPrefix - 1);
    char* p = entry + sizeof kCheckLogPrefix - 1;
    while (*token)
        *p++ = *token++;
    std::memcpy(p, kLogLineEnd, sizeof kLogLineEnd);
    log(entry);
}

// LookUpEach: looks up the query name of every address in every zone, addresses in header
// order and zones in list order, and appends a hit line for each name that resolves. Returns
// the number of hits.
int LookUpEach(const AddressList& addresses, const ZoneNames& zones, const Resolver& resolver,
               std::string& block)
{
    char area[kFormatArea];
    int hits = 0;
    addresses.ForEach([&](const int* numbers) {
        for (const std::string& zone : zones) {
            if (FormatQueryName(area, numbers, zone) && resolver.Lookup(area)) {
                AppendHitLine(block, area);
                ++hits;
            }
        }
    });
    return hits;
}

}  // namespace

// The zone's length is taken up to its first NUL, as a C string's: the zone list parser keeps
// no NUL, so it is the string's size, but the name is a C string all the same.
bool FormatQueryName(char (&area)[kFormatArea], const int numbers[4], const std::string& zone)
{
    char* p = area;
    for (int i = 3; i >= 0; --i) {
        p = WriteDecimal(p, numbers[i], 1);
        *p++ = '.';
    }
    const std::size_t zone_length = std::strlen(zone.c_str());
    if (static_cast<std::size_t>(p - area) + zone_length >= sizeof area)
        return false;
    std::memcpy(p, zone.c_str(), zone_length + 1);
    return true;
}

void AppendHitLine(std::string& block, const char* name)
{
    block += kHitLine;
    block += name;
    block += kBlockLineEnd;
}

void EndResultBlock(std::string& block, int hits)
{
    char count[16];
    block += kHitCountLine;
    block.append(count, WriteDecimal(count, hits, 1));
    block += kBlockLineEnd;
    block += kHitFlagLine;
    block += hits ? '1' : '0';
}

// Whatever throws once the resolver is started, its clean-up still runs: a start without one
// would leave Windows Sockets started once more with every such call.
void CheckMessage(const char* text, const ZoneNames& zones, const Resolver& resolver,
                  LogSink log, std::string& block)
{
    AddressList addresses;
    ScanHeader(text, [&](const char* token, const int* numbers) {
        addresses.Add(numbers);
        LogCheckedAddress(log, token);
    });

    block.clear();
    resolver.Start();
    int hits = 0;
    try {
        hits = LookUpEach(addresses, zones, resolver, block);
    } catch (...) {
        resolver.Cleanup();
        throw;
    }
    resolver.Cleanup();
    EndResultBlock(block, hits);
}

const char* CheckMessageOrNoHit(std::string& block, const char* text, const ZoneNames& zones,
                                const Resolver& resolver, LogSink log) noexcept
{
    try {
        CheckMessage(text, zones, resolver, log, block);
        return block.c_str();
    } catch (...) {
        block.clear();
        return kNoHitBlock;
    }
}

}  // namespace varnok
