// What a DNS blacklist's answers mean, for varnok-try.
//
// A list answers a listed address with an address in 127.0.0.0/8; 127.255.255.0/24 are the
// error codes of lists that refuse a resolver (a public or over-quota one); anything outside
// 127/8, or 127.0.0.1, is no list's answer but a resolver or DNS filter that answers for names
// that do not exist. Every list has the test entry 2.0.0.127 listed and 1.0.0.127 not; a list
// that answers 1.0.0.127 answers everything, as lists that have shut down do. The plug-in
// counts every answer as a hit: these verdicts say which hits are listings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok_tools {

using Address = std::uint32_t;          // IPv4, the first number in the high byte

enum class AnswerKind { kListing, kRefusesResolver, kResolverRewrites };

AnswerKind KindOfAnswer(Address address);

// The kind of a whole answer: the worst of its addresses (refusal, then rewriting).
AnswerKind KindOfAnswers(const std::vector<Address>& addresses);

enum class Verdict {
    kOk, kNoTestEntry, kRefusesResolver, kResolverRewrites, kListsEverything, kUnchecked
};

// ZoneVerdict: the verdict on a zone from the answers to its test entry (2.0.0.127) and to
// 1.0.0.127; an empty answer is no answer. An answer that flags every address comes first:
// a refusal or a rewriting resolver, then a list that answers everything; then a missing
// test entry.
Verdict ZoneVerdict(const std::vector<Address>& test_entry, const std::vector<Address>& not_listed);

const char* VerdictName(Verdict verdict);       // "ok", "no-test-entry", ...

// VerdictAdvice: one plain sentence of what to do about a verdict other than ok.
const char* VerdictAdvice(Verdict verdict);

// AnswerMeaning: what the answer to a hit's query name means, for the dry run's answer line;
// lists_everything when the zone also answers 1.0.0.127 with a listing.
std::string AnswerMeaning(const std::vector<Address>& addresses, bool lists_everything);

std::string FormatAddress(Address address);
std::string FormatAddresses(const std::vector<Address>& addresses);   // "a, b", or "none"

}  // namespace varnok_tools
