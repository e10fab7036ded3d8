// The dry run's tally, the zones of the copy's log, and the contract of one call.
#include "engine/findings/dry_run_findings.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "contract/host_interface.h"
#include "log/log_entry.h"
#include "engine/findings/address_query.h"

namespace varnok_engine {

std::vector<std::string> ZoneEntriesRead(const std::vector<std::string>& log_lines)
{
    std::vector<std::string> entries;
    for (const std::string& line : log_lines) {
        const varnok::LogEntry entry = varnok::ReadLogEntry(line);
        // The plug-in logs no zone without a name; a line that has none is no zone it asks.
        if (entry.Kind == varnok::LogEntryKind::kZone && !entry.Text.empty())
            entries.emplace_back(entry.Text);
    }
    return entries;
}

std::vector<std::string> ZonesRead(const std::vector<std::string>& log_lines, int& entries)
{
    std::vector<std::string> zones;
    const std::vector<std::string> read = ZoneEntriesRead(log_lines);
    entries = static_cast<int>(read.size());
    for (const std::string& zone : read) {
        if (std::find(zones.begin(), zones.end(), zone) == zones.end())
            zones.push_back(zone);
    }
    return zones;
}

std::vector<MessageZone> MessageZones(const MessageFindings& message,
                                      const std::vector<std::string>& entries)
{
    long long addresses = 0;            // each time an address stands in the header
    for (const AddressFound& address : message.Addresses)
        addresses += address.Count;
    std::vector<MessageZone> zones;
    for (const std::string& entry : entries) {
        auto zone = std::find_if(zones.begin(), zones.end(),
                                 [&](const MessageZone& z) { return z.Zone == entry; });
        if (zone == zones.end()) {
            zones.push_back({entry});
            zone = zones.end() - 1;
        }
        zone->Asked += addresses;
    }
    for (const BlockLine& line : message.Block) {
        if (line.QueryName.empty())
            continue;
        const std::string name = ZoneOfQueryName(line.QueryName);
        const auto zone = std::find_if(zones.begin(), zones.end(),
                                       [&](const MessageZone& z) { return z.Zone == name; });
        if (zone == zones.end())
            continue;               // a hit in a zone the log never named has no row
        ++zone->Hits;
        if (!line.Answered)
            continue;
        const Meaning meaning = line.Answer.Meaning;
        if (IsListing(meaning))
            ++zone->Listings;
        else if (meaning != Meaning::kNotListed && meaning != Meaning::kNoAnswer)
            ++zone->ErrorAnswers;
    }
    for (const LookupRecord& lookup : message.Asked) {
        const std::string name = ZoneOfQueryName(lookup.QueryName);
        const auto zone = std::find_if(zones.begin(), zones.end(),
                                       [&](const MessageZone& z) { return z.Zone == name; });
        if (zone == zones.end())
            continue;
        zone->NoAnswer += GotNoAnswer(lookup);
        zone->WaitSeconds += lookup.Seconds;
    }
    return zones;
}

double MailClientWait(const MessageFindings& message)
{
    double seconds = 0;
    for (const LookupRecord& lookup : message.Asked)
        seconds += lookup.Seconds;
    return seconds;
}

int Hits(const MessageFindings& message)
{
    int hits = 0;
    for (const BlockLine& line : message.Block)
        hits += !line.QueryName.empty();
    return hits;
}

std::string ListedText(Language language, const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : Message(language, Text::kListSeparator)) + item;
    return list;
}

// AddressText: one address as the line of addresses checked gives it.
static std::string AddressText(Language language, const AddressFound& address)
{
    const std::string times = std::to_string(address.Count);
    if (address.Range == AddressRange::kPublic)
        return address.Count == 1 ? address.Token
                                  : Message(language, Text::kAddressTimes, {address.Token, times});
    return Message(language, address.Count == 1 ? Text::kAddressMarked : Text::kAddressMarkedTimes,
                   {address.Token, Message(language, RangeMark(address.Range)), times});
}

std::vector<Said> AddressesSaid(Language language, const MessageFindings& message,
                                bool& ranges_said)
{
    std::vector<Said> said;
    std::vector<std::string> checked;
    bool marked = false;
    for (const AddressFound& address : message.Addresses) {
        checked.push_back(AddressText(language, address));
        marked |= address.Range != AddressRange::kPublic;
    }
    if (checked.empty())
        said.emplace_back(Text::kAddressesCheckedNone);
    else
        said.emplace_back(Text::kAddressesChecked, ArgumentsFor<1>{ListedText(language, checked)});
    if (marked && !ranges_said) {
        said.emplace_back(Text::kRangesNeverListed);
        ranges_said = true;
    }
    for (const SkipReason why : {SkipReason::kShort, SkipReason::kIpv6}) {
        std::vector<std::string> written;
        for (const SkippedAddress& address : message.Skipped) {
            if (address.Why != why)
                continue;
            written.push_back(address.Count == 1
                                  ? address.Written
                                  : Message(language, Text::kAddressTimes,
                                            {address.Written, std::to_string(address.Count)}));
        }
        if (written.empty())
            continue;
        said.emplace_back(why == SkipReason::kShort ? Text::kAddressesNotCheckedShort
                                                    : Text::kAddressesNotCheckedIpv6,
                          ArgumentsFor<1>{ListedText(language, written)});
    }
    return said;
}

Said HeaderEndSaid(const HeaderEnd& end)
{
    if (end.Kind == HeaderEndKind::kEmptyLine)
        return {Text::kHeaderEndsAtEmptyLine, {std::to_string(end.Line)}};
    if (end.Kind == HeaderEndKind::kNul)
        return {Text::kHeaderEndsAtNul, {std::to_string(end.Line)}};
    return Text::kHeaderHasNoEnd;
}

int LookupsWithNoAnswer(const MessageFindings& message)
{
    int count = 0;
    for (const LookupRecord& lookup : message.Asked)
        count += GotNoAnswer(lookup);
    return count;
}

std::vector<std::string> WithoutEntries(const std::vector<std::string>& log_lines,
                                        const LogEntries& entries)
{
    if (entries.First > entries.End || entries.End > log_lines.size())
        return log_lines;
    std::vector<std::string> kept(log_lines.begin(),
                                  log_lines.begin() + static_cast<std::ptrdiff_t>(entries.First));
    kept.insert(kept.end(), log_lines.begin() + static_cast<std::ptrdiff_t>(entries.End),
                log_lines.end());
    return kept;
}

RunTotals StartTotals(const std::vector<std::string>& zones)
{
    RunTotals totals;
    for (const std::string& zone : zones)
        totals.Zones.push_back({zone, 0, 0, 0, 0, 0, 0});
    return totals;
}

void CountMessage(const MessageFindings& message, RunTotals& totals)
{
    ++totals.Messages;
    totals.Lookups += message.Lookups;
    totals.Seconds += message.Seconds;
    std::map<std::string, bool> zones_hit;      // zone, whether a hit in it is a listing
    for (const BlockLine& line : message.Block) {
        if (line.Answered)
            zones_hit[ZoneOfQueryName(line.QueryName)] |= IsListing(line.Answer.Meaning);
    }
    totals.Flagged += !zones_hit.empty();
    // A zone hit or asked that the log never named has no line of its own in the totals.
    for (const LookupRecord& lookup : message.Asked) {
        const std::string zone = ZoneOfQueryName(lookup.QueryName);
        const auto line = std::find_if(totals.Zones.begin(), totals.Zones.end(),
                                       [&](const ZoneTotals& z) { return z.Zone == zone; });
        if (line == totals.Zones.end())
            continue;
        ++line->Lookups;
        line->NoAnswer += GotNoAnswer(lookup);
        line->Seconds += lookup.Seconds;
        line->Slowest = std::max(line->Slowest, lookup.Seconds);
    }
    for (ZoneTotals& zone : totals.Zones) {
        const auto hit = zones_hit.find(zone.Zone);
        if (hit == zones_hit.end())
            continue;
        ++zone.Flagged;
        zone.ByListing += hit->second;
    }
}

bool NeedsAttention(const MessageFindings& message)
{
    if (!message.ContractBreaks.empty() || !message.HasBlock || message.WinsockError != 0 ||
        LookupsWithNoAnswer(message) > 0)
        return true;
    for (const BlockLine& line : message.Block) {
        if (line.Answered && !IsListing(line.Answer.Meaning))
            return true;
        if (!line.Answered && !line.QueryName.empty())      // a hit no lookup explains
            return true;
    }
    return false;
}

double SecondsLeft(std::size_t done, std::size_t all, double seconds)
{
    if (done == 0 || done > all)
        return -1;
    return seconds / static_cast<double>(done) * static_cast<double>(all - done);
}

std::vector<Said> ContractBreaks(int removed, int pushed, int action, int result,
                                 bool has_block)
{
    std::vector<Said> breaks;
    if (removed != pushed)
        breaks.push_back({Text::kContractStack, {std::to_string(removed), std::to_string(pushed)}});
    if (action != varnok::kActionAddToHeader)
        breaks.push_back({Text::kContractActionCode,
                          {std::to_string(action), std::to_string(varnok::kActionAddToHeader)}});
    if (result != varnok::kBeforeFilterDone)
        breaks.push_back({Text::kContractResult, {std::to_string(result)}});
    if (!has_block)
        breaks.push_back({Text::kContractNoText, {}});
    return breaks;
}

std::string MessageName(Language language, const MessageFindings& message, bool file_name_only)
{
    const std::size_t separator = message.Path.find_last_of("\\/");
    std::string path = file_name_only && separator != std::string::npos
                           ? message.Path.substr(separator + 1)
                           : message.Path;
    if (message.Number == 0)
        return path;
    const std::string number = std::to_string(message.Number);
    if (message.Subject.empty())
        return Message(language, Text::kMailboxMessageNoSubject, {path, number});
    return Message(language, Text::kMailboxMessage, {path, number, message.Subject});
}

}  // namespace varnok_engine
