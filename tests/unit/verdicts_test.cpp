// Tests of the verdicts on a blacklist's answers: what a failed lookup's error code says, each
// answered address's kind, a zone's verdict from its two test names and the .invalid probe,
// the advice and meaning said of them.
#include "engine/findings/verdicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnok_engine;
using varnok_engine::Said;
using varnok_engine::Text;

namespace {

// The first part lands in the highest byte: A(127, 0, 0, 2) is 0x7F000002. Nothing checks the
// parts, so each must be 0 to 255; a larger one would spill into its neighbour's bits.
constexpr Address A(int a, int b, int c, int d)
{
    // The cast comes before the shift because 198 << 24 does not fit a 32-bit int. The other parts
    // are shifted by 16 bits at most and fit as they are.
    return static_cast<Address>(a) << 24 | b << 16 | c << 8 | d;
}

// An answer that carries addresses. The vector is taken by value and moved on, so a row can write
// its addresses as a braced list.
Answer Got(std::vector<Address> addresses)
{
    return {Outcome::kAddresses, std::move(addresses)};
}

// The three ways of getting no address differ in what they prove: the first two settle that the
// name has none, while kNoAnswer leaves the question open. Their address lists are empty.
const Answer kNoSuchName = {Outcome::kNoSuchName, {}};
const Answer kNoAddress = {Outcome::kNoAddress, {}};
const Answer kNoAnswer = {Outcome::kNoAnswer, {}};
const Answer kListed = Got({A(127, 0, 0, 2)});
// An address outside 127/8, from a range reserved for documentation: an answer that no blacklist
// gives as a listing, but that a resolver inventing addresses might.
const Answer kParked = Got({A(198, 51, 100, 9)});

// The codes are written as numbers, so the table needs no Winsock header. Codes that say nothing
// of the name, 10093 and 0 among them, must come to kNoAnswer; reading them as kNoSuchName would
// turn a failed lookup into "not listed".
TEST(Verdicts, OutcomeOfError)
{
    const struct {
        int error;
        Outcome want;
    } cases[] = {
        {11001, Outcome::kNoSuchName},      // WSAHOST_NOT_FOUND: NXDOMAIN
        {11004, Outcome::kNoAddress},       // WSANO_DATA: the name exists, without an A record
        {11002, Outcome::kNoAnswer},        // WSATRY_AGAIN: time-out, SERVFAIL, REFUSED
        {11003, Outcome::kNoAnswer},        // WSANO_RECOVERY
        {10093, Outcome::kNoAnswer},        // WSANOTINITIALISED: nothing learnt of the name
        {0, Outcome::kNoAnswer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutcomeOfError(c.error), c.want) << c.error;
}

TEST(Verdicts, AnswerKinds)
{
    const struct {
        Address address;
        AnswerKind want;
    } cases[] = {
        {A(127, 0, 0, 2), AnswerKind::kListing},
        {A(127, 0, 0, 0), AnswerKind::kListing},
        {A(127, 255, 254, 255), AnswerKind::kListing},          // just below the error codes
        {A(127, 0, 0, 1), AnswerKind::kOutsideLoopback},        // localhost is no list's answer
        {A(126, 255, 255, 255), AnswerKind::kOutsideLoopback},
        {A(128, 0, 0, 2), AnswerKind::kOutsideLoopback},
        {A(198, 51, 100, 9), AnswerKind::kOutsideLoopback},
        {A(127, 255, 255, 252), AnswerKind::kMisspeltZone},
        {A(127, 255, 255, 254), AnswerKind::kPublicResolver},
        {A(127, 255, 255, 255), AnswerKind::kTooManyQueries},
        {A(127, 255, 255, 253), AnswerKind::kErrorCode},        // the neighbours of the named codes
        {A(127, 255, 255, 0), AnswerKind::kErrorCode},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfAnswer(c.address), c.want) << FormatAddress(c.address);

    // An answer of several addresses is read by its most telling one, wherever it stands.
    const struct {
        std::vector<Address> addresses;
        // The rows fix a ranking: an address outside 127/8 outweighs a listing, an error code
        // outweighs a listing, and among the error codes the misspelt zone outweighs the public
        // resolver and a named code outweighs an unnamed one.
        Address want;
    } answers[] = {
        {{A(127, 0, 0, 2), A(198, 51, 100, 9)}, A(198, 51, 100, 9)},
        {{A(127, 255, 255, 252), A(127, 0, 0, 2)}, A(127, 255, 255, 252)},
        {{A(127, 255, 255, 254), A(127, 255, 255, 252)}, A(127, 255, 255, 252)},
        {{A(127, 255, 255, 250), A(127, 255, 255, 255)}, A(127, 255, 255, 255)},
        {{A(127, 0, 0, 2), A(127, 0, 0, 10)}, A(127, 0, 0, 2)},
    };
    // Both sides are compared as text, so a failure shows dotted addresses instead of large
    // integers.
    for (const auto& c : answers)
        EXPECT_EQ(FormatAddress(WorstAddress(c.addresses)), FormatAddress(c.want))
            << FormatAddresses(c.addresses);
}

// The rows also fix the order of the decisions. An error code in either answer settles the verdict
// first. Next comes any sign that the zone or the resolver answers too much, even when the test
// entry is missing, and only then the missing or unanswered test entry.
TEST(Verdicts, Zones)
{
    const struct {
        const char* label;
        Answer test_entry, not_listed;
        bool invents;           // the .invalid name gets an address
        Verdict want;
        // The address that led to a misspelt-zone or refusal verdict; 0 for the other verdicts,
        // which rest on no error code.
        Address code;
        bool probed;            // the .invalid name must be asked (and only then)
    } cases[] = {
        {"a working list", kListed, kNoSuchName, false, Verdict::kOk, 0, false},
        {"a working list, a rewriting resolver", kListed, kNoSuchName, true, Verdict::kOk, 0,
         false},
        {"the test entry does not exist", kNoSuchName, kNoSuchName, false, Verdict::kNoTestEntry, 0,
         false},
        {"the test entry has no address", kNoAddress, kNoSuchName, false, Verdict::kNoTestEntry, 0,
         false},
        {"no answer for either", kNoAnswer, kNoAnswer, false, Verdict::kNoAnswer, 0, false},
        {"no answer for the test entry", kNoAnswer, kNoSuchName, false, Verdict::kNoAnswer, 0,
         false},
        {"no such test entry, 1.0.0.127 unanswered", kNoSuchName, kNoAnswer, false,
         Verdict::kNoTestEntry, 0, false},
        {"listed, 1.0.0.127 unanswered", kListed, kNoAnswer, false, Verdict::kOk, 0, false},
        {"127.255.255.252 for both", Got({A(127, 255, 255, 252)}), Got({A(127, 255, 255, 252)}),
         false, Verdict::kMisspeltZone, A(127, 255, 255, 252), false},
        {"127.255.255.252 beside a listing", Got({A(127, 0, 0, 2), A(127, 255, 255, 252)}),
         kNoSuchName, false, Verdict::kMisspeltZone, A(127, 255, 255, 252), false},
        {"127.255.255.254", Got({A(127, 255, 255, 254)}), Got({A(127, 255, 255, 254)}), true,
         Verdict::kRefusesResolver, A(127, 255, 255, 254), false},
        {"127.255.255.255 for the test entry only", Got({A(127, 255, 255, 255)}), kNoSuchName,
         false, Verdict::kRefusesResolver, A(127, 255, 255, 255), false},
        {"another error code, for 1.0.0.127 only", kListed, Got({A(127, 255, 255, 250)}), false,
         Verdict::kRefusesResolver, A(127, 255, 255, 250), false},
        {"outside 127/8 for both, the probe answered", kParked, kParked, true,
         Verdict::kResolverRewrites, 0, true},
        {"outside 127/8 for both, the probe not", kParked, kParked, false,
         Verdict::kListsEverything, 0, true},
        {"outside 127/8 for 1.0.0.127 only, the probe answered", kListed, kParked, true,
         Verdict::kResolverRewrites, 0, true},
        {"127.0.0.1 for the test entry alone, the probe not", Got({A(127, 0, 0, 1)}), kNoSuchName,
         false, Verdict::kOk, 0, true},
        {"127.0.0.1 for the test entry alone, the probe answered", Got({A(127, 0, 0, 1)}),
         kNoSuchName, true, Verdict::kResolverRewrites, 0, true},
        {"1.0.0.127 listed too", kListed, kListed, false, Verdict::kListsEverything, 0, true},
        {"1.0.0.127 listed, the probe answered", kListed, kListed, true,
         Verdict::kResolverRewrites, 0, true},
        {"1.0.0.127 listed, the test entry not", kNoSuchName, kListed, false,
         Verdict::kListsEverything, 0, true},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so a probe made for one row cannot count for the next.
        bool probed = false;
        // The probe is passed as a function, so JudgeZone decides whether the question is asked at
        // all. The lambda notes the call and gives the row's answer.
        const ZoneVerdict got = JudgeZone(c.test_entry, c.not_listed, [&] {
            probed = true;
            return c.invents;
        });
        // The verdicts are compared by name, so a failure prints words and not enumerator numbers.
        EXPECT_STREQ(VerdictName(got.Result), VerdictName(c.want)) << c.label;
        EXPECT_EQ(FormatAddress(got.Code), FormatAddress(c.code)) << c.label;
        // Checks both directions: a probe left out where the verdict depends on it, and a needless
        // one. The working list behind a rewriting resolver has invents set and must still be kOk
        // without asking.
        EXPECT_EQ(probed, c.probed) << c.label;
    }
}

TEST(Verdicts, AdviceByCode)
{
    // Each refusal code has advice of its own; another code is shown in its advice.
    const struct {
        ZoneVerdict verdict;
        Text want;
        std::vector<std::string> arguments;
    } cases[] = {
        {{Verdict::kNoTestEntry, 0}, Text::kAdviceNoTestEntry, {"my.rbl"}},
        {{Verdict::kNoAnswer, 0}, Text::kAdviceNoAnswer, {"my.rbl"}},
        {{Verdict::kMisspeltZone, A(127, 255, 255, 252)}, Text::kAdviceMisspeltZone, {"my.rbl"}},
        {{Verdict::kRefusesResolver, A(127, 255, 255, 254)}, Text::kAdvicePublicResolver, {}},
        {{Verdict::kRefusesResolver, A(127, 255, 255, 255)}, Text::kAdviceTooManyQueries, {}},
        {{Verdict::kRefusesResolver, A(127, 255, 255, 253)}, Text::kAdviceErrorCode,
         {"127.255.255.253"}},
        {{Verdict::kResolverRewrites, 0}, Text::kAdviceResolverRewrites, {}},
        {{Verdict::kListsEverything, 0}, Text::kAdviceListsEverything, {"my.rbl"}},
        {{Verdict::kAllowList, 0}, Text::kAdviceAllowList, {"my.rbl"}},
        {{Verdict::kDomainList, 0}, Text::kAdviceDomainList, {"my.rbl"}},
    };
    for (const auto& c : cases) {
        const Said got = VerdictAdvice(c.verdict, "my.rbl");
        EXPECT_EQ(got.Id, c.want) << VerdictName(c.verdict.Result) << " " << c.verdict.Code;
        EXPECT_EQ(got.Arguments, c.arguments) << VerdictName(c.verdict.Result);
    }
}

TEST(Verdicts, AKnownListVarnokCannotUseHasAVerdictOfItsOwn)
{
    const ZoneVerdict ok = {Verdict::kOk, 0};
    const ZoneVerdict gone = {Verdict::kNoTestEntry, 0};
    const ZoneVerdict unchecked = {Verdict::kUnchecked, 0};
    const struct {
        const char* zone;
        ZoneVerdict judged;
        Verdict want;
    } cases[] = {
        {"list.dnswl.org", ok, Verdict::kAllowList},
        {"wl.mailspike.net", ok, Verdict::kAllowList},
        {"rep.mailspike.net", ok, Verdict::kAllowList},
        {"dbl.spamhaus.org", gone, Verdict::kDomainList},       // never misspelt or gone
        {"multi.surbl.org", gone, Verdict::kDomainList},
        {"multi.uribl.com", gone, Verdict::kDomainList},
        {"list.dnswl.org", unchecked, Verdict::kUnchecked},     // --offline asks nothing
        {"zen.spamhaus.org", gone, Verdict::kNoTestEntry},      // a blacklist keeps its own
        {"bl.test", ok, Verdict::kOk},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VerdictName(KnownListVerdict(c.zone, c.judged).Result),
                     VerdictName(c.want))
            << c.zone;
}

TEST(Verdicts, Meanings)
{
    const struct {
        const char* label;
        Answer answer;
        bool invents, zone_answers_not_listed;
        Meaning want;
    } cases[] = {
        {"a listing", kListed, false, false, Meaning::kListed},
        {"a listing from a zone that answers everything", kListed, false, true,
         Meaning::kListsEverything},
        {"a listing, everything answered by the resolver", kListed, true, true,
         Meaning::kResolverRewrites},
        {"outside 127/8, the resolver invents", kParked, true, true, Meaning::kResolverRewrites},
        {"outside 127/8, the zone answers everything", kParked, false, true,
         Meaning::kListsEverything},
        {"outside 127/8 for this address alone", kParked, false, false, Meaning::kListedOddly},
        {"127.255.255.252", Got({A(127, 255, 255, 252)}), true, true, Meaning::kMisspeltZone},
        {"127.255.255.254", Got({A(127, 255, 255, 254)}), false, true, Meaning::kPublicResolver},
        {"127.255.255.255", Got({A(127, 255, 255, 255)}), false, true, Meaning::kTooManyQueries},
        {"127.255.255.1", Got({A(127, 255, 255, 1)}), false, true, Meaning::kErrorCode},
        {"no such name", kNoSuchName, true, true, Meaning::kNotListed},
        {"no address", kNoAddress, true, true, Meaning::kNotListed},
        {"no answer", kNoAnswer, true, true, Meaning::kNoAnswer},
    };
    for (const auto& c : cases) {
        const Meaning got = MeaningOf(c.answer, [&] { return c.invents; },
                                      [&] { return c.zone_answers_not_listed; });
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.want)) << c.label;
    }

    // An error code asks neither the zone nor the resolver anything more.
    bool asked = false;
    MeaningOf(Got({A(127, 255, 255, 254)}), [&] { return asked = true; },
              [&] { return asked = true; });
    EXPECT_FALSE(asked);

    ExplainedLookup error_code;
    error_code.Meaning = Meaning::kErrorCode;
    error_code.Code = A(127, 255, 255, 1);
    EXPECT_EQ(MeaningText(error_code).Arguments, std::vector<std::string>{"127.255.255.1"});
    EXPECT_TRUE(IsListing(Meaning::kListedOddly));
    EXPECT_FALSE(IsListing(Meaning::kListsEverything));
}

}  // namespace
