// Tests of the verdicts on a blacklist's answers: each answer's kind, a zone's verdict from its
// two test names, and the meaning said after a dry run's hit line.
#include "try/verdicts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace varnok_tools;

namespace {

constexpr Address A(int a, int b, int c, int d)
{
    return static_cast<Address>(a) << 24 | b << 16 | c << 8 | d;
}

TEST(Verdicts, AnswerKinds)
{
    const struct {
        Address address;
        AnswerKind want;
    } cases[] = {
        {A(127, 0, 0, 2), AnswerKind::kListing},
        {A(127, 0, 0, 0), AnswerKind::kListing},
        {A(127, 255, 254, 255), AnswerKind::kListing},
        {A(127, 0, 0, 1), AnswerKind::kResolverRewrites},
        {A(127, 255, 255, 0), AnswerKind::kRefusesResolver},
        {A(127, 255, 255, 254), AnswerKind::kRefusesResolver},
        {A(126, 255, 255, 255), AnswerKind::kResolverRewrites},
        {A(128, 0, 0, 2), AnswerKind::kResolverRewrites},
        {A(10, 11, 12, 13), AnswerKind::kResolverRewrites},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfAnswer(c.address), c.want) << FormatAddress(c.address);
}

TEST(Verdicts, Zones)
{
    const std::vector<Address> none;
    const std::vector<Address> listed = {A(127, 0, 0, 2)};
    const std::vector<Address> refused = {A(127, 255, 255, 254)};
    const std::vector<Address> rewritten = {A(198, 51, 100, 9)};
    const struct {
        const char* label;
        std::vector<Address> test_entry, not_listed;
        Verdict want;
    } cases[] = {
        {"the test entry listed, 1.0.0.127 not", listed, none, Verdict::kOk},
        {"several listing codes", {A(127, 0, 0, 2), A(127, 0, 0, 10)}, none, Verdict::kOk},
        {"no test entry", none, none, Verdict::kNoTestEntry},
        {"an error code for both", refused, refused, Verdict::kRefusesResolver},
        {"an error code for the test entry only", refused, none, Verdict::kRefusesResolver},
        {"an error code beside a listing", {A(127, 0, 0, 2), A(127, 255, 255, 252)}, none,
         Verdict::kRefusesResolver},
        {"an address outside 127/8 for both", rewritten, rewritten, Verdict::kResolverRewrites},
        {"127.0.0.1", {A(127, 0, 0, 1)}, none, Verdict::kResolverRewrites},
        {"an answer outside 127/8 for 1.0.0.127 only", listed, rewritten,
         Verdict::kResolverRewrites},
        {"1.0.0.127 listed too", listed, listed, Verdict::kListsEverything},
        {"1.0.0.127 listed, the test entry not", none, listed, Verdict::kListsEverything},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VerdictName(ZoneVerdict(c.test_entry, c.not_listed)), VerdictName(c.want))
            << c.label;
}

TEST(Verdicts, AnswerMeanings)
{
    EXPECT_EQ(AnswerMeaning({A(127, 0, 0, 2)}, false), "listed");
    EXPECT_EQ(AnswerMeaning({A(127, 255, 255, 254)}, false),
              "the list refuses your resolver; not a listing");
    EXPECT_EQ(AnswerMeaning({A(127, 255, 255, 254)}, true),
              "the list refuses your resolver; not a listing");
    EXPECT_EQ(AnswerMeaning({A(10, 11, 12, 13)}, false),
              "no list's answer: your resolver or a DNS filter answers for names that do not"
              " exist; not a listing");
    EXPECT_EQ(AnswerMeaning({A(127, 0, 0, 2)}, true),
              "the list answers every query, as lists that have shut down do; not a listing");
    EXPECT_EQ(AnswerMeaning({}, false),
              "the name does not resolve now: the list changed since, or the lookup failed");
    EXPECT_EQ(FormatAddresses({A(127, 0, 0, 2), A(255, 0, 10, 0)}), "127.0.0.2, 255.0.10.0");
    EXPECT_EQ(FormatAddresses({}), "none");
}

}  // namespace
