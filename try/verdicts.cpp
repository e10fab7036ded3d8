// Verdicts on a blacklist's answers.
#include "try/verdicts.h"

namespace varnok_tools {

// Sorts the addresses a DNS list answered with into listing, refusal or rewritten answer, and
// turns them into a zone's verdict or the meaning of one hit. Single addresses are classed by
// masks, a whole answer takes its worst address, and both the verdict and the meaning build on
// that. An empty answer has no kind of its own, so each caller must test for it separately.
// Nothing here does a lookup or keeps state.
constexpr Address kLoopbackNet = 0x7F000000;        // 127.0.0.0/8
constexpr Address kLoopbackMask = 0xFF000000;
constexpr Address kErrorNet = 0x7FFFFF00;           // 127.255.255.0/24
constexpr Address kErrorMask = 0xFFFFFF00;
constexpr Address kLocalHost = 0x7F000001;          // 127.0.0.1

AnswerKind KindOfAnswer(Address address)
{
    if ((address & kErrorMask) == kErrorNet)
        return AnswerKind::kRefusesResolver;
    if ((address & kLoopbackMask) != kLoopbackNet || address == kLocalHost)
        return AnswerKind::kResolverRewrites;
    return AnswerKind::kListing;
}

// An empty vector yields kListing, so a caller must not read that result as proof of an answer.
AnswerKind KindOfAnswers(const std::vector<Address>& addresses)
{
    AnswerKind kind = AnswerKind::kListing;
    for (Address address : addresses) {
        const AnswerKind one = KindOfAnswer(address);
        // Nothing outranks a refusal, so the search can stop; after a rewritten answer it goes on,
        // since a refusal may still follow.
        if (one == AnswerKind::kRefusesResolver)
            return one;
        if (one == AnswerKind::kResolverRewrites)
            kind = one;
    }
    return kind;
}

Verdict ZoneVerdict(const std::vector<Address>& test_entry, const std::vector<Address>& not_listed)
{
    std::vector<Address> both = test_entry;
    both.insert(both.end(), not_listed.begin(), not_listed.end());
    const AnswerKind kind = KindOfAnswers(both);
    if (kind == AnswerKind::kRefusesResolver)
        return Verdict::kRefusesResolver;
    if (kind == AnswerKind::kResolverRewrites)
        return Verdict::kResolverRewrites;
    // Only listing addresses are left by now, so any answer to the unlisted entry means the list
    // answers it as listed.
    if (!not_listed.empty())
        return Verdict::kListsEverything;
    if (test_entry.empty())
        return Verdict::kNoTestEntry;
    return Verdict::kOk;
}

const char* VerdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kOk: return "ok";
    case Verdict::kNoTestEntry: return "no-test-entry";
    case Verdict::kRefusesResolver: return "refuses-resolver";
    case Verdict::kResolverRewrites: return "resolver-rewrites";
    case Verdict::kListsEverything: return "lists-everything";
    case Verdict::kUnchecked: return "unchecked";
    }
    // Reached only by a value outside the enum; the switch names every verdict.
    return "?";
}

// Verdicts that call for no action give "", never null.
const char* VerdictAdvice(Verdict verdict)
{
    switch (verdict) {
    case Verdict::kNoTestEntry:
        return "the list does not answer its test entry, so it will never flag anything: check"
               " the zone's spelling on the list's web page, and drop it if the list is gone"
               " (a few lists leave the test entry out; then this check cannot tell)";
    case Verdict::kRefusesResolver:
        return "the list refuses your resolver and would flag every message: use your own or"
               " your provider's DNS server instead of a public one, or drop the zone";
    case Verdict::kResolverRewrites:
        return "your resolver or a DNS filter answers for names that do not exist, so every"
               " message would be flagged: use a resolver that does not rewrite answers";
    case Verdict::kListsEverything:
        return "the list answers every query, as lists that have shut down do, so every message"
               " would be flagged: remove the zone from varnok.rbl";
    case Verdict::kOk:
    case Verdict::kUnchecked:
        break;
    }
    return "";
}

std::string AnswerMeaning(const std::vector<Address>& addresses, bool lists_everything)
{
    // Must come before the switch, where an empty answer would count as a listing.
    if (addresses.empty())
        return "the name does not resolve now: the list changed since, or the lookup failed";
    switch (KindOfAnswers(addresses)) {
    case AnswerKind::kRefusesResolver:
        return "the list refuses your resolver; not a listing";
    case AnswerKind::kResolverRewrites:
        return "no list's answer: your resolver or a DNS filter answers for names that do not"
               " exist; not a listing";
    case AnswerKind::kListing:
        break;
    }
    // Asked only once the answer looks like a listing, so a refusal or a rewriting resolver is
    // reported ahead of it.
    if (lists_everything)
        return "the list answers every query, as lists that have shut down do; not a listing";
    return "listed";
}

std::string FormatAddress(Address address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string FormatAddresses(const std::vector<Address>& addresses)
{
    if (addresses.empty())
        return "none";
    std::string text;
    for (Address address : addresses)
        text += (text.empty() ? "" : ", ") + FormatAddress(address);
    return text;
}

}  // namespace varnok_tools
