// Verdicts on a blacklist's answers.
#include "engine/findings/verdicts.h"

#include "engine/findings/address_ranges.h"
#include "engine/findings/known_lists.h"

namespace varnok_engine {


constexpr Address kErrorNet = 0x7FFFFF00;           // 127.255.255.0/24
constexpr Address kErrorMask = 0xFFFFFF00;
constexpr Address kLocalHost = 0x7F000001;          // 127.0.0.1
constexpr Address kMisspeltZoneCode = 0x7FFFFFFC;   // 127.255.255.252
constexpr Address kPublicResolverCode = 0x7FFFFFFE; // 127.255.255.254
constexpr Address kTooManyQueriesCode = 0x7FFFFFFF; // 127.255.255.255

// WSAGetLastError's codes for gethostbyname (winsock2.h's names).
constexpr int kHostNotFound = 11001;                // WSAHOST_NOT_FOUND
constexpr int kNoData = 11004;                      // WSANO_DATA

Outcome OutcomeOfError(int error)
{
    if (error == kHostNotFound)
        return Outcome::kNoSuchName;
    if (error == kNoData)
        return Outcome::kNoAddress;
    // WSATRY_AGAIN (a time-out, a server failure, a refusal), WSANO_RECOVERY, and anything
    // else, such as Windows Sockets not started: nothing was learnt of the name.
    return Outcome::kNoAnswer;
}

LookupRecord RecordOfError(const std::string& query_name, int error, double seconds)
{
    LookupRecord lookup;
    lookup.QueryName = query_name;
    lookup.Result.Kind = OutcomeOfError(error);
    lookup.Error = error;
    lookup.Seconds = seconds;
    return lookup;
}

bool GotNoAnswer(const LookupRecord& lookup)
{
    return lookup.Result.Kind == Outcome::kNoAnswer;
}

bool TimedOut(const LookupRecord& lookup)
{
    return GotNoAnswer(lookup) && lookup.Seconds >= kTimedOutAfter;
}

AnswerKind KindOfAnswer(Address address)
{
    switch (address) {
    case kMisspeltZoneCode: return AnswerKind::kMisspeltZone;
    case kPublicResolverCode: return AnswerKind::kPublicResolver;
    case kTooManyQueriesCode: return AnswerKind::kTooManyQueries;
    default: break;
    }
    if ((address & kErrorMask) == kErrorNet)
        return AnswerKind::kErrorCode;
    if (RangeOf(address) != AddressRange::kLoopback ||
        address == kLocalHost)
        return AnswerKind::kOutsideLoopback;
    return AnswerKind::kListing;
}

Address WorstAddress(const std::vector<Address>& addresses)
{
    Address worst = addresses.front();
    for (Address address : addresses) {
        if (KindOfAnswer(address) > KindOfAnswer(worst))
            worst = address;
    }
    return worst;
}

ZoneVerdict JudgeZone(const Answer& test_entry, const Answer& not_listed,
                      const ResolverInvents& resolver_invents)
{
    std::vector<Address> both = test_entry.Addresses;
    both.insert(both.end(), not_listed.Addresses.begin(), not_listed.Addresses.end());
    const AnswerKind kind = both.empty() ? AnswerKind::kListing : KindOfAnswer(WorstAddress(both));
    if (kind == AnswerKind::kMisspeltZone)
        return {Verdict::kMisspeltZone, WorstAddress(both)};
    if (kind >= AnswerKind::kErrorCode)
        return {Verdict::kRefusesResolver, WorstAddress(both)};
    const bool answers_not_listed = not_listed.Kind == Outcome::kAddresses;
    if (answers_not_listed || kind == AnswerKind::kOutsideLoopback) {
        if (resolver_invents())
            return {Verdict::kResolverRewrites, 0};
        if (answers_not_listed)
            return {Verdict::kListsEverything, 0};
    }
    switch (test_entry.Kind) {
    case Outcome::kAddresses: return {Verdict::kOk, 0};
    case Outcome::kNoAnswer: return {Verdict::kNoAnswer, 0};
    case Outcome::kNoSuchName:
    case Outcome::kNoAddress: break;
    }
    return {Verdict::kNoTestEntry, 0};
}

ZoneVerdict KnownListVerdict(const std::string& zone, const ZoneVerdict& judged)
{
    const KnownList* list = KnownListOf(zone);
    if (list == nullptr || UsableWithVarnok(list->Kind) || judged.Result == Verdict::kUnchecked)
        return judged;
    return {list->Kind == ListKind::kDomainList ? Verdict::kDomainList : Verdict::kAllowList, 0};
}

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kOk: return "ok";
    case Verdict::kNoTestEntry: return "no-test-entry";
    case Verdict::kNoAnswer: return "no-answer";
    case Verdict::kMisspeltZone: return "misspelt-zone";
    case Verdict::kRefusesResolver: return "refuses-resolver";
    case Verdict::kResolverRewrites: return "resolver-rewrites";
    case Verdict::kListsEverything: return "lists-everything";
    case Verdict::kAllowList: return "allow-list";
    case Verdict::kDomainList: return "domain-list";
    case Verdict::kUnchecked: return "unchecked";
    }
    return "?";
}

Said VerdictAdvice(const ZoneVerdict& verdict, const std::string& list)
{
    switch (verdict.Result) {
    case Verdict::kNoTestEntry: return {Text::kAdviceNoTestEntry, {list}};
    case Verdict::kNoAnswer: return {Text::kAdviceNoAnswer, {list}};
    case Verdict::kMisspeltZone: return {Text::kAdviceMisspeltZone, {list}};
    case Verdict::kRefusesResolver:
        if (verdict.Code == kPublicResolverCode)
            return {Text::kAdvicePublicResolver, {}};
        if (verdict.Code == kTooManyQueriesCode)
            return {Text::kAdviceTooManyQueries, {}};
        return {Text::kAdviceErrorCode, {FormatAddress(verdict.Code)}};
    case Verdict::kResolverRewrites: return {Text::kAdviceResolverRewrites, {}};
    case Verdict::kListsEverything: return {Text::kAdviceListsEverything, {list}};
    case Verdict::kAllowList: return {Text::kAdviceAllowList, {list}};
    case Verdict::kDomainList: return {Text::kAdviceDomainList, {list}};
    case Verdict::kOk:
    case Verdict::kUnchecked:
        break;
    }
    return {Text::kAdviceNone, {}};
}

Meaning MeaningOf(const Answer& answer, const ResolverInvents& resolver_invents,
                  const AsksNotListed& zone_answers_not_listed)
{
    if (answer.Kind == Outcome::kNoAnswer)
        return Meaning::kNoAnswer;
    if (answer.Kind != Outcome::kAddresses)
        return Meaning::kNotListed;
    switch (KindOfAnswer(WorstAddress(answer.Addresses))) {
    case AnswerKind::kMisspeltZone: return Meaning::kMisspeltZone;
    case AnswerKind::kPublicResolver: return Meaning::kPublicResolver;
    case AnswerKind::kTooManyQueries: return Meaning::kTooManyQueries;
    case AnswerKind::kErrorCode: return Meaning::kErrorCode;
    case AnswerKind::kOutsideLoopback:
        if (resolver_invents())
            return Meaning::kResolverRewrites;
        return zone_answers_not_listed() ? Meaning::kListsEverything : Meaning::kListedOddly;
    case AnswerKind::kListing:
        break;
    }
    if (!zone_answers_not_listed())
        return Meaning::kListed;
    return resolver_invents() ? Meaning::kResolverRewrites : Meaning::kListsEverything;
}

bool IsListing(Meaning meaning)
{
    return meaning == Meaning::kListed || meaning == Meaning::kListedOddly;
}

Said MeaningText(const ExplainedLookup& explained)
{
    const Address code = explained.Code;
    switch (explained.Meaning) {
    case Meaning::kListed:
        if (const DocumentedCode* documented = DocumentedAnswerOf(
                explained.Lookup.QueryName, explained.Lookup.Result.Addresses))
            return {documented->Meaning, {}};
        return {Text::kMeaningListed, {}};
    case Meaning::kListedOddly: return {Text::kMeaningListedOddly, {}};
    case Meaning::kMisspeltZone: return {Text::kMeaningMisspeltZone, {}};
    case Meaning::kPublicResolver: return {Text::kMeaningPublicResolver, {}};
    case Meaning::kTooManyQueries: return {Text::kMeaningTooManyQueries, {}};
    case Meaning::kErrorCode: return {Text::kMeaningErrorCode, {FormatAddress(code)}};
    case Meaning::kResolverRewrites: return {Text::kMeaningResolverRewrites, {}};
    case Meaning::kListsEverything: return {Text::kMeaningListsEverything, {}};
    case Meaning::kNotListed: return {Text::kMeaningNotListed, {}};
    case Meaning::kNoAnswer: break;
    }
    return {Text::kMeaningNoAnswer, {}};
}

}  // namespace varnok_engine
