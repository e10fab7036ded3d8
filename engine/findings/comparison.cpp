// The comparison of a zone list on good mail and spam: the tally, the advice, the table.
#include "engine/findings/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/findings/address_query.h"
#include "engine/findings/csv.h"
#include "engine/findings/known_lists.h"

namespace varnok_engine {

// KindOfHit: the kind of answer a hit line got; a hit whose lookup was not recorded counts
// as the plug-in counts it, a listing.
static HitKind KindOfHit(const BlockLine& line)
{
    if (!line.Answered)
        return HitKind::kListing;
    if (!IsListing(line.Answer.Meaning))
        return HitKind::kErrorCode;
    const DocumentedCode* documented =
        DocumentedAnswerOf(line.QueryName, line.Answer.Lookup.Result.Addresses);
    if (documented == nullptr)
        return HitKind::kListing;
    switch (documented->Kind) {
    case CodeKind::kListing: return HitKind::kListing;
    case CodeKind::kPolicyRange: return HitKind::kPolicyRange;
    case CodeKind::kAllowed:
    case CodeKind::kReputation:
        break;
    }
    return HitKind::kAllowList;
}

// What one message got in one zone (or in the whole list).
struct Got {
    bool Flagged = false;
    HitKind Kind = HitKind::kCount;     // the most telling kind of its hits
    bool Arrived = false;
    double WaitSeconds = 0;
};

static void Add(const Got& got, SideCount& side)
{
    side.WaitSeconds += got.WaitSeconds;
    side.Arrived += got.Arrived ? 1 : 0;
    if (!got.Flagged)
        return;
    ++side.Flagged;
    ++side.ByKind[static_cast<std::size_t>(got.Kind)];
}

void CountCompared(const MessageFindings& message, bool spam, Comparison& comparison)
{
    if (comparison.Zones.empty()) {
        for (const MessageZone& zone : message.Zones)
            comparison.Zones.push_back({zone.Zone, {}, {}, 0});
    }
    std::map<std::string, Got> by_zone;
    Got whole;
    for (const MessageZone& zone : message.Zones)
        by_zone[zone.Zone].WaitSeconds = zone.WaitSeconds;
    for (const BlockLine& line : message.Block) {
        if (line.QueryName.empty())
            continue;
        const HitKind kind = KindOfHit(line);
        for (Got* got : {&by_zone[ZoneOfQueryName(line.QueryName)], &whole}) {
            got->Flagged = true;
            got->Kind = std::min(got->Kind, kind);
        }
    }
    for (const std::string& stored : message.StoredHits) {
        by_zone[ZoneOfQueryName(stored)].Arrived = true;
        whole.Arrived = true;
    }
    whole.WaitSeconds = MailClientWait(message);
    int flagging = 0;
    for (const ComparedZone& zone : comparison.Zones)
        flagging += by_zone[zone.Zone].Flagged ? 1 : 0;
    for (ComparedZone& zone : comparison.Zones) {
        const Got& got = by_zone[zone.Zone];
        Add(got, spam ? zone.Spam : zone.Good);
        if (spam && got.Flagged && flagging == 1)
            ++zone.SpamAlone;
    }
    Add(whole, spam ? comparison.List.Spam : comparison.List.Good);
    ++(spam ? comparison.SpamMessages : comparison.GoodMessages);
}

double Share(int count, int all)
{
    return all == 0 ? 0 : static_cast<double>(count) / all;
}

double SpamOverAll(const ComparedZone& zone)
{
    const int all = zone.Spam.Flagged + zone.Good.Flagged;
    return all == 0 ? -1 : static_cast<double>(zone.Spam.Flagged) / all;
}

std::vector<CompareAdvice> Advise(const Comparison& comparison)
{
    std::vector<CompareAdvice> advice;
    for (const ComparedZone& zone : comparison.Zones) {
        const KnownList* list = KnownListOf(zone.Zone);
        if (Share(zone.Good.Flagged, comparison.GoodMessages) > kSmallShare) {
            advice.push_back({CompareAdvice::kFlagsGoodMail, zone.Zone});
            const int policy = zone.Good.ByKind[static_cast<std::size_t>(HitKind::kPolicyRange)];
            if (policy > 0 && list != nullptr && list->PolicyAdvice)
                advice.push_back({CompareAdvice::kPolicyInstead, zone.Zone, *list->PolicyAdvice});
        }
        // With one zone, what it catches is the list's; no other zone to compare it with.
        if (comparison.Zones.size() > 1 && zone.SpamAlone == 0)
            advice.push_back({CompareAdvice::kCostsForNothing, zone.Zone});
        if (zone.Spam.Arrived > zone.Spam.Flagged)
            advice.push_back({CompareAdvice::kOlderSpam, zone.Zone});
        if (list != nullptr && list->Terms)
            advice.push_back({CompareAdvice::kTerms, zone.Zone, *list->Terms});
    }
    return advice;
}

bool AgainstZone(const CompareAdvice& piece)
{
    return piece.What == CompareAdvice::kFlagsGoodMail ||
           piece.What == CompareAdvice::kCostsForNothing;
}

std::string PercentText(double share)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100);
    return text;
}

std::string SpamOverAllText(const ComparedZone& zone)
{
    const double ratio = SpamOverAll(zone);
    char text[16] = "-";
    if (ratio >= 0)
        std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

// Kinds: how a side's flagged messages were flagged, "2 by a policy range, 1 by a listing".
static std::string Kinds(Language language, const SideCount& side)
{
    std::string said;
    for (const auto& [kind, words] :
         {std::pair{HitKind::kListing, Text::kCompareByListing},
          std::pair{HitKind::kPolicyRange, Text::kCompareByPolicy},
          std::pair{HitKind::kAllowList, Text::kCompareByAllowList},
          std::pair{HitKind::kErrorCode, Text::kCompareByErrorCode}}) {
        const int count = side.ByKind[static_cast<std::size_t>(kind)];
        if (count == 0)
            continue;
        if (!said.empty())
            said += Message(language, Text::kListSeparator);
        said += Message(language, words, {std::to_string(count)});
    }
    return said;
}

static const ComparedZone& ZoneNamed(const Comparison& comparison, const std::string& name)
{
    for (const ComparedZone& zone : comparison.Zones) {
        if (zone.Zone == name)
            return zone;
    }
    return comparison.List;
}

Said AdviceSaid(Language language, const Comparison& comparison, const CompareAdvice& piece)
{
    const ComparedZone& zone = ZoneNamed(comparison, piece.Zone);
    switch (piece.What) {
    case CompareAdvice::kFlagsGoodMail:
        return Said(Text::kCompareFlagsGood,
                    {zone.Zone, std::to_string(zone.Good.Flagged),
                     std::to_string(comparison.GoodMessages),
                     PercentText(Share(zone.Good.Flagged, comparison.GoodMessages)),
                     Kinds(language, zone.Good)});
    case CompareAdvice::kPolicyInstead:
        return Said(piece.Words);
    case CompareAdvice::kCostsForNothing:
        return Said(Text::kCompareForNothing,
                    {zone.Zone, SecondsText(language, zone.Good.WaitSeconds)});
    case CompareAdvice::kOlderSpam:
        return Said(Text::kCompareOlderSpam,
                    {zone.Zone, PercentText(Share(zone.Spam.Flagged, comparison.SpamMessages)),
                     PercentText(Share(zone.Spam.Arrived, comparison.SpamMessages))});
    case CompareAdvice::kTerms:
        return Said(Text::kCompareTerms, {zone.Zone, Message(language, piece.Words)});
    }
    return Said(Text::kAdviceNone);
}

static const std::vector<std::string> kColumns = {
    "zone", "good messages", "good flagged", "spam messages", "spam flagged",
    "spam flagged by this zone alone", "wait ms",
    "good flagged by a listing", "good flagged by a policy range",
    "good flagged by an allow list", "good flagged by an error code",
    "spam flagged by a listing", "spam flagged by a policy range",
    "spam flagged by an allow list", "spam flagged by an error code",
    "good flagged when it arrived", "spam flagged when it arrived",
};

// The whole list's row names no zone: its zone field says what it is, in every language.
static const char kWholeList[] = "(the whole list)";

std::string CompareTableStart()
{
    return kCsvByteOrderMark + CsvRow(kColumns);
}

// Row: a zone's (or the whole list's) row; alone is "" for the whole list.
static std::string Row(const Comparison& comparison, const ComparedZone& zone,
                       const std::string& name, const std::string& alone)
{
    std::vector<std::string> fields = {
        name, std::to_string(comparison.GoodMessages), std::to_string(zone.Good.Flagged),
        std::to_string(comparison.SpamMessages), std::to_string(zone.Spam.Flagged), alone,
        std::to_string(std::llround(zone.Good.WaitSeconds * 1000))};
    for (const SideCount* side : {&zone.Good, &zone.Spam}) {
        for (HitKind kind : {HitKind::kListing, HitKind::kPolicyRange, HitKind::kAllowList,
                             HitKind::kErrorCode})
            fields.push_back(std::to_string(side->ByKind[static_cast<std::size_t>(kind)]));
    }
    fields.push_back(std::to_string(zone.Good.Arrived));
    fields.push_back(std::to_string(zone.Spam.Arrived));
    return CsvRow(fields);
}

std::string CompareTableRows(const Comparison& comparison)
{
    std::string rows;
    for (const ComparedZone& zone : comparison.Zones)
        rows += Row(comparison, zone, zone.Zone, std::to_string(zone.SpamAlone));
    return rows + Row(comparison, comparison.List, kWholeList, "");
}

}  // namespace varnok_engine
