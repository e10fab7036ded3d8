// The well-known public lists and their documented codes.
//
// From each list's public documentation: Spamhaus (the ZEN zone and its parts, the DBL),
// SpamCop, PSBL, Barracuda, Mailspike (bl., wl., rep.), DNSWL, SURBL and URIBL. Their error
// codes in 127.255.255.0/24 are the generic ones every list shares, and are not repeated here.
#include "engine/findings/known_lists.h"

#include <cctype>

namespace varnok_engine {

constexpr Address kOne = 0xFFFFFFFF;                // one code
constexpr Address kLoopbackMask = 0xFF000000;       // any answer in 127/8
constexpr std::nullopt_t kNone = std::nullopt;      // no terms, no advice of its own

static constexpr Address Code(int c, int d)         // 127.0.c.d
{
    return 0x7F000000u | static_cast<Address>(c) << 8 | static_cast<Address>(d);
}

const std::vector<KnownList>& KnownLists()
{
    static const std::vector<KnownList> kLists = {
        {{"zen.spamhaus.org", "sbl.spamhaus.org", "xbl.spamhaus.org", "pbl.spamhaus.org",
          "sbl-xbl.spamhaus.org"},
         ListKind::kBlacklist,
         {{Code(0, 2), kOne, CodeKind::kListing, Text::kCodeSbl},
          {Code(0, 3), kOne, CodeKind::kListing, Text::kCodeSblCss},
          {Code(0, 4), 0xFFFFFFFC, CodeKind::kListing, Text::kCodeXbl},     // .4 to .7
          {Code(0, 9), kOne, CodeKind::kListing, Text::kCodeDrop},
          {Code(0, 10), kOne, CodeKind::kPolicyRange, Text::kCodePblByProvider},
          {Code(0, 11), kOne, CodeKind::kPolicyRange, Text::kCodePblBySpamhaus}},
         Text::kTermsSpamhaus, Text::kCompareUseSblXbl},
        {{"bl.spamcop.net"}, ListKind::kBlacklist,
         {{Code(0, 2), kOne, CodeKind::kListing, Text::kMeaningListed}}, kNone, kNone},
        {{"psbl.surriel.com"}, ListKind::kBlacklist,
         {{Code(0, 2), kOne, CodeKind::kListing, Text::kMeaningListed}}, kNone, kNone},
        {{"b.barracudacentral.org"}, ListKind::kBlacklist,
         {{Code(0, 2), kOne, CodeKind::kListing, Text::kMeaningListed}}, Text::kTermsBarracuda,
         kNone},
        {{"bl.mailspike.net"}, ListKind::kBlacklist,
         {{Code(0, 2), kOne, CodeKind::kListing, Text::kMeaningListed}}, kNone, kNone},
        // 127.0.X.Y: X the kind of sender, Y how far the list trusts it, 0 to 3.
        {{"list.dnswl.org"}, ListKind::kAllowList,
         {{Code(0, 0), 0xFFFF00FC, CodeKind::kAllowed, Text::kCodeAllowed}}, kNone, kNone},
        {{"wl.mailspike.net"}, ListKind::kAllowList,
         {{Code(0, 0), kLoopbackMask, CodeKind::kAllowed, Text::kCodeAllowed}}, kNone, kNone},
        {{"rep.mailspike.net"}, ListKind::kReputationList,
         {{Code(0, 0), kLoopbackMask, CodeKind::kReputation, Text::kCodeReputation}}, kNone,
         kNone},
        {{"dbl.spamhaus.org"}, ListKind::kDomainList, {}, kNone, kNone},
        {{"multi.surbl.org"}, ListKind::kDomainList, {}, kNone, kNone},
        {{"multi.uribl.com"}, ListKind::kDomainList, {}, kNone, kNone},
    };
    return kLists;
}

// EndsWithZone: whether name (lowered) is zone or ends in "." and zone.
static bool EndsWithZone(const std::string& name, const std::string& zone)
{
    if (name.size() < zone.size() || name.compare(name.size() - zone.size(), zone.size(), zone))
        return false;
    return name.size() == zone.size() || name[name.size() - zone.size() - 1] == '.';
}

const KnownList* KnownListOf(const std::string& name)
{
    std::string lowered = name;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const KnownList& list : KnownLists()) {
        for (const std::string& zone : list.Zones) {
            if (EndsWithZone(lowered, zone))
                return &list;
        }
    }
    return nullptr;
}

const DocumentedCode* DocumentedCodeOf(const std::string& name, Address code)
{
    const KnownList* list = KnownListOf(name);
    if (list == nullptr)
        return nullptr;
    for (const DocumentedCode& documented : list->Codes) {
        if ((code & documented.Mask) == documented.Value)
            return &documented;
    }
    return nullptr;
}

const DocumentedCode* DocumentedAnswerOf(const std::string& name,
                                         const std::vector<Address>& codes)
{
    const DocumentedCode* first = nullptr;
    for (Address code : codes) {
        const DocumentedCode* documented = DocumentedCodeOf(name, code);
        if (documented != nullptr && IsSpamEvidence(documented->Kind))
            return documented;
        if (first == nullptr)
            first = documented;
    }
    return first;
}

bool IsSpamEvidence(CodeKind kind)
{
    return kind == CodeKind::kListing;
}

bool UsableWithVarnok(ListKind kind)
{
    return kind == ListKind::kBlacklist;
}

}  // namespace varnok_engine
