// Tests of a job's lookup session: what a hit's answer means and what is asked to tell it
// (the zone's 1.0.0.127, the .invalid name, the reason, each only when needed), each asked
// once in a session and asked again in the next, so that a later job follows the DNS
// server's answers of its own time.
#include "engine/findings/lookup_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_dns.h"
#include "show.h"

using namespace varnok_engine;
using varnok_test::Addresses;
using varnok_test::FakeDns;
using varnok_test::Show;

namespace {

constexpr Address kListed = 0x7F000002;         // 127.0.0.2
constexpr Address kInvented = 0xC0000201;       // 192.0.2.1, a resolver's own answer

LookupRecord Hit(const std::string& name, Address address)
{
    return {name, Addresses({address}), 0, 0.01};
}

TEST(LookupSession, WhatAHitMeansAndWhatIsAskedToTellIt)
{
    const struct {
        const char* label;
        std::map<std::string, Answer> answers;
        LookupRecord hit;
        Meaning want;
        std::string reason;
        std::vector<std::string> asked;
    } cases[] = {
        {"a listing: the zone's 1.0.0.127, then the list's reason", {},
         Hit("2.0.0.192.bl.test", kListed), Meaning::kListed, "spam source",
         {"1.0.0.127.bl.test", "TXT 2.0.0.192.bl.test"}},
        {"not listed: nothing more", {}, RecordOfError("2.0.0.192.bl.test", 11001, 0.01),
         Meaning::kNotListed, "", {}},
        {"no answer: nothing more", {}, RecordOfError("2.0.0.192.bl.test", 11002, 1.0),
         Meaning::kNoAnswer, "", {}},
        {"a zone that answers everything, through an honest resolver",
         {{"1.0.0.127.every.test", Addresses({kListed})}},
         Hit("2.0.0.192.every.test", kListed), Meaning::kListsEverything, "",
         {"1.0.0.127.every.test", kInvalidName}},
        {"the same through a resolver that answers every name",
         {{"1.0.0.127.every.test", Addresses({kListed})}, {kInvalidName, Addresses({kInvented})}},
         Hit("2.0.0.192.every.test", kListed), Meaning::kResolverRewrites, "",
         {"1.0.0.127.every.test", kInvalidName}},
    };
    for (const auto& c : cases) {
        FakeDns dns(c.answers, {{"2.0.0.192.bl.test", "spam source"}});
        LookupSession session(dns.Seam());
        const ExplainedLookup got = session.Explain(c.hit);
        EXPECT_EQ(got.Meaning, c.want) << c.label;
        EXPECT_EQ(got.Reason, c.reason) << c.label;
        EXPECT_EQ(got.Lookup.QueryName, c.hit.QueryName) << c.label;
        EXPECT_EQ(Show(dns.Asked), Show(c.asked)) << c.label;
    }
}

TEST(LookupSession, AskedOnceInASessionAndAgainInTheNext)
{
    const std::map<std::string, Answer> every = {{"1.0.0.127.every.test", Addresses({kListed})}};
    std::map<std::string, Answer> inventing = every;
    inventing[kInvalidName] = Addresses({kInvented});
    const std::vector<std::string> each_once = {"1.0.0.127.every.test", kInvalidName};

    FakeDns first(inventing);
    {
        LookupSession session(first.Seam());
        for (const char* hit : {"2.0.0.192.every.test", "3.0.0.192.every.test"})
            EXPECT_EQ(session.Explain(Hit(hit, kListed)).Meaning, Meaning::kResolverRewrites);
        bool asked_now = true;
        session.Probe(&asked_now);
        EXPECT_FALSE(asked_now) << "the probe was asked already in this session";
    }
    EXPECT_EQ(Show(first.Asked), Show(each_once)) << "each asked once in a session";

    // The DNS server changed (the user chose another): the next session asks it again.
    FakeDns second(every);
    LookupSession session(second.Seam());
    EXPECT_EQ(session.Explain(Hit("2.0.0.192.every.test", kListed)).Meaning,
              Meaning::kListsEverything);
    EXPECT_EQ(Show(second.Asked), Show(each_once));
}

}  // namespace
