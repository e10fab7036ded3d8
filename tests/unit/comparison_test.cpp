// Tests of the comparison of a zone list on good mail and spam: each message counted on its
// side a zone by the most telling kind of its hits, the spam a zone alone flags, the stored
// hits of when it arrived, S/O, the advice the numbers give, and the table's rows.
#include "engine/findings/comparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show.h"

using namespace varnok_engine;
using varnok_test::Show;

namespace {

constexpr Address A(int a, int b, int c, int d)
{
    return static_cast<Address>(a) << 24 | b << 16 | c << 8 | d;
}

// A hit line of zone answered code (Meaning as a session explains it).
BlockLine Hit(const std::string& zone, Address code, Meaning meaning = Meaning::kListed)
{
    BlockLine line;
    line.QueryName = "25.2.0.192." + zone;
    line.Text = "X-Varnok-Hit: " + line.QueryName;
    line.Answered = true;
    line.Answer.Lookup = {line.QueryName, {Outcome::kAddresses, {code}}, 0, 0.01};
    line.Answer.Meaning = meaning;
    line.Answer.Code = code;
    return line;
}

// A message of the list zen.spamhaus.org, bl.test with these hits, each zone waiting 10 ms.
MessageFindings Message(std::vector<BlockLine> hits, std::vector<std::string> stored = {})
{
    MessageFindings message;
    message.Zones = {{"zen.spamhaus.org", 1, 0, 0, 0, 0, 0.01}, {"bl.test", 1, 0, 0, 0, 0, 0.01}};
    message.Asked = {{"25.2.0.192.zen.spamhaus.org", {}, 11001, 0.01},
                     {"25.2.0.192.bl.test", {}, 11001, 0.01}};
    message.Block = std::move(hits);
    message.StoredHits = std::move(stored);
    return message;
}

constexpr std::size_t kListing = static_cast<std::size_t>(HitKind::kListing);
constexpr std::size_t kPolicy = static_cast<std::size_t>(HitKind::kPolicyRange);
constexpr std::size_t kAllow = static_cast<std::size_t>(HitKind::kAllowList);
constexpr std::size_t kError = static_cast<std::size_t>(HitKind::kErrorCode);

TEST(Comparison, EachMessageCountedOnItsSideByItsMostTellingHit)
{
    Comparison c;
    // good mail: a home connection (PBL), an allow-list answer, nothing
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 11))}), false, c);
    CountCompared(Message({Hit("bl.test", A(127, 0, 10, 2))}), false, c);
    CountCompared(Message({}), false, c);
    // spam: zen alone (an XBL listing beside a PBL code), both, bl.test by an error code
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 11)),
                           Hit("zen.spamhaus.org", A(127, 0, 0, 4))},
                          {"25.2.0.192.bl.test"}),
                  true, c);
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 2)), Hit("bl.test", A(127, 0, 0, 2))},
                          {"25.2.0.192.bl.test"}),
                  true, c);
    CountCompared(Message({Hit("bl.test", A(127, 255, 255, 254), Meaning::kPublicResolver)}),
                  true, c);

    EXPECT_EQ(c.GoodMessages, 3);
    EXPECT_EQ(c.SpamMessages, 3);
    ASSERT_EQ(c.Zones.size(), 2u);
    const ComparedZone& zen = c.Zones[0];
    const ComparedZone& bl = c.Zones[1];
    const struct {
        const char* label;
        int got, want;
    } cases[] = {
        {"zen: good flagged", zen.Good.Flagged, 1},
        {"zen: good by a policy range", zen.Good.ByKind[kPolicy], 1},
        {"zen: spam flagged", zen.Spam.Flagged, 2},
        {"zen: spam by a listing, the XBL before the PBL", zen.Spam.ByKind[kListing], 2},
        {"zen: spam alone", zen.SpamAlone, 1},
        {"bl.test: good flagged", bl.Good.Flagged, 1},
        {"bl.test: an unknown list's code is a listing", bl.Good.ByKind[kListing], 1},
        {"bl.test: spam by an error code", bl.Spam.ByKind[kError], 1},
        {"bl.test: spam alone (the error code)", bl.SpamAlone, 1},
        {"bl.test: spam when it arrived", bl.Spam.Arrived, 2},
        {"zen: spam when it arrived", zen.Spam.Arrived, 0},
        {"the list: good flagged", c.List.Good.Flagged, 2},
        {"the list: spam flagged", c.List.Spam.Flagged, 3},
        {"the list: spam by an error code", c.List.Spam.ByKind[kError], 1},
        {"the list: good by an allow list", c.List.Good.ByKind[kAllow], 0},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.got, k.want) << k.label;
    EXPECT_NEAR(zen.Good.WaitSeconds, 0.03, 1e-9) << "each good message's wait in the zone";
    EXPECT_NEAR(c.List.Good.WaitSeconds, 0.06, 1e-9) << "the whole list: both zones";
    EXPECT_DOUBLE_EQ(SpamOverAll(zen), 2.0 / 3);
    EXPECT_LT(SpamOverAll(ComparedZone()), 0) << "nothing flagged: no S/O";
}

TEST(Comparison, AdviceFromTheNumbers)
{
    Comparison c;
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 10))}), false, c);
    for (int i = 0; i < 99; ++i)
        CountCompared(Message({}), false, c);
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 2)), Hit("bl.test", A(127, 0, 0, 2))},
                          {"25.2.0.192.zen.spamhaus.org"}),
                  true, c);
    CountCompared(Message({}, {"25.2.0.192.zen.spamhaus.org"}), true, c);
    std::vector<std::string> got;
    for (const CompareAdvice& advice : Advise(c))
        got.push_back(std::to_string(advice.What) + " " + advice.Zone);
    // 1 in 100 good messages is a small share; zen catches nothing bl.test does not, and
    // caught more when the spam arrived; its terms matter. bl.test catches nothing alone.
    EXPECT_EQ(Show(got), Show(std::vector<std::string>{
                             std::to_string(CompareAdvice::kCostsForNothing) + " zen.spamhaus.org",
                             std::to_string(CompareAdvice::kOlderSpam) + " zen.spamhaus.org",
                             std::to_string(CompareAdvice::kTerms) + " zen.spamhaus.org",
                             std::to_string(CompareAdvice::kCostsForNothing) + " bl.test"}));

    // One good message more flagged by the PBL: more than a small share, and what instead.
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 11))}), false, c);
    const std::vector<CompareAdvice> advice = Advise(c);
    ASSERT_GE(advice.size(), 2u);
    EXPECT_EQ(advice[0].What, CompareAdvice::kFlagsGoodMail);
    EXPECT_EQ(advice[1].What, CompareAdvice::kPolicyInstead);
    EXPECT_EQ(advice[1].Words, Text::kCompareUseSblXbl);
}

TEST(Comparison, TheTable)
{
    Comparison c;
    CountCompared(Message({Hit("bl.test", A(127, 0, 0, 2))}), false, c);
    CountCompared(Message({Hit("zen.spamhaus.org", A(127, 0, 0, 3))}, {"25.2.0.192.bl.test"}),
                  true, c);
    const std::string start = CompareTableStart();
    EXPECT_EQ(start.substr(0, 3), "\xEF\xBB\xBF");
    const std::string first = "zone,good messages,good flagged,spam messages,spam flagged,"
                              "spam flagged by this zone alone,wait ms,";
    EXPECT_EQ(start.substr(3, first.size()), first) << "the columns named, in this order first";
    EXPECT_EQ(Show(CompareTableRows(c)),
              Show("zen.spamhaus.org,1,0,1,1,1,10,0,0,0,0,1,0,0,0,0,0\r\n"
                   "bl.test,1,1,1,0,0,10,1,0,0,0,0,0,0,0,0,1\r\n"
                   "(the whole list),1,1,1,1,,20,1,0,0,0,1,0,0,0,0,1\r\n"));
}

}  // namespace
