// What a DNS blacklist's answers mean, for varnok-try.
//
// A lookup gives addresses, or the resolver's reason for none: the name does not exist, it
// has no address, or no answer came (a time-out, a server failure, a refusal). A list answers
// a listed address with an address in 127.0.0.0/8; 127.255.255.0/24 are the lists' error
// codes (252: the name asked is none of the list's zones; 254: queries through a public or
// open resolver; 255: too many queries). An answer outside 127/8, or 127.0.0.1, is no list's
// usual answer: a resolver that answers for names that do not exist gives such answers, and
// so does a zone whose domain now points at a parking server; a name under .invalid, which
// exists nowhere, tells the two apart. Every list has the test entry 2.0.0.127 listed and
// 1.0.0.127 not. The plug-in counts every answer as a hit: these verdicts say which hits are
// listings, and what to do about those that are not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/findings/catalog.h"
#include "engine/findings/ipv4_address.h"

namespace varnok_engine {

enum class Outcome { kAddresses, kNoSuchName, kNoAddress, kNoAnswer };

// OutcomeOfError: what a failed gethostbyname's WSAGetLastError code says: 11001 the name
// does not exist, 11004 it has no address record; 11002 and 11003 (try again, no recovery)
// and any other code: no answer came.
Outcome OutcomeOfError(int error);

struct Answer {
    Outcome Kind = Outcome::kNoAnswer;
    std::vector<Address> Addresses;     // kAddresses only, never empty then
};

// One lookup of a name through the system resolver, as gethostbyname made it: the name, what
// DNS answered (the addresses, or the error as Windows reports it: Error is WSAGetLastError's
// code, 0 when a host entry came back), and the seconds the answer took.
struct LookupRecord {
    std::string QueryName;
    Answer Result;
    int Error = 0;
    double Seconds = 0;
};

// RecordOfError: the record of a lookup that gave no host entry, error being WSAGetLastError's.
LookupRecord RecordOfError(const std::string& query_name, int error, double seconds);

// GotNoAnswer: whether the lookup learnt nothing of its name (a time-out, a server failure, a
// refusal): a listed address may then have been missed.
bool GotNoAnswer(const LookupRecord& lookup);

// A resolver waits a second or more for a server before it gives up on it: a lookup that
// got no answer and took that long waited for one in vain.
constexpr double kTimedOutAfter = 1.0;      // seconds

// TimedOut: whether the lookup got no answer after waiting kTimedOutAfter or more.
bool TimedOut(const LookupRecord& lookup);

// The kinds of one answered address, from the least to the most telling: an answer that
// carries several addresses is read by its most telling one (WorstAddress).
enum class AnswerKind {
    kListing, kOutsideLoopback, kErrorCode, kTooManyQueries, kPublicResolver, kMisspeltZone
};

AnswerKind KindOfAnswer(Address address);

// WorstAddress: the address of addresses whose kind comes last above (the first of equals);
// addresses is not empty.
Address WorstAddress(const std::vector<Address>& addresses);

// kAllowList and kDomainList are known lists (known_lists.h) that Varnok cannot use,
// whatever their test entries answered: an allow list (or a reputation list) answers for the
// mail a user wants, and a list of domain names never hits an address.
enum class Verdict {
    kOk, kNoTestEntry, kNoAnswer, kMisspeltZone, kRefusesResolver, kResolverRewrites,
    kListsEverything, kAllowList, kDomainList, kUnchecked
};

struct ZoneVerdict {
    Verdict Result = Verdict::kUnchecked;
    Address Code = 0;           // kMisspeltZone, kRefusesResolver: the error code answered
};

// ResolverInvents: whether the resolver answers the name under .invalid with an address;
// called only when the answers need it, so that the name is asked only then.
using ResolverInvents = std::function<bool()>;

// JudgeZone: the verdict on a zone from the answers to its test entry (2.0.0.127) and to
// 1.0.0.127. An error code decides first; then an answer for 1.0.0.127 or outside 127/8
// is the resolver's doing when it also invents an answer under .invalid, else the zone's
// (it lists everything; an odd answer for the test entry alone is still a working list);
// then the test entry: answered, said not to exist, or not answered at all.
ZoneVerdict JudgeZone(const Answer& test_entry, const Answer& not_listed,
                      const ResolverInvents& resolver_invents);

// KnownListVerdict: the verdict on zone when its list is known to be one Varnok cannot use,
// else judged; an unchecked zone stays unchecked.
ZoneVerdict KnownListVerdict(const std::string& zone, const ZoneVerdict& judged);

const char* VerdictName(Verdict verdict);       // "ok", "no-test-entry", ...

// VerdictAdvice: what to do about a verdict other than ok and unchecked, one sentence; list
// is the zone list as the person knows it (its file name), for the advice that names it.
Said VerdictAdvice(const ZoneVerdict& verdict, const std::string& list);

// What one answered query name means, for the dry run's answer lines and the address check.
enum class Meaning {
    kListed, kListedOddly, kMisspeltZone, kPublicResolver, kTooManyQueries, kErrorCode,
    kResolverRewrites, kListsEverything, kNotListed, kNoAnswer
};

// AsksNotListed: asks whether the query name's zone answers 1.0.0.127 with an address;
// called only when the answer needs it.
using AsksNotListed = std::function<bool()>;

// MeaningOf: what answer means; its zone and the resolver are asked only when a listing or
// an answer outside 127/8 needs them.
Meaning MeaningOf(const Answer& answer, const ResolverInvents& resolver_invents,
                  const AsksNotListed& zone_answers_not_listed);

bool IsListing(Meaning meaning);        // kListed, kListedOddly

// A lookup with what its answer means: the answer's worst address (for the meaning's words)
// and, under a listing, the list's own reason (its TXT text; "" when it has none). What a
// person reads of it is the face's to say.
struct ExplainedLookup {
    LookupRecord Lookup;
    varnok_engine::Meaning Meaning = varnok_engine::Meaning::kNoAnswer;
    Address Code = 0;
    std::string Reason;
};

// MeaningText: what a person reads of what explained's answer means: a listing by a list
// whose code is documented (known_lists.h) as that list means it, else the generic meaning.
Said MeaningText(const ExplainedLookup& explained);

}  // namespace varnok_engine
