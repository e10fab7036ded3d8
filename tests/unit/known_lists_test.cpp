// Tests of the table of the well-known lists' documented codes: every code of every list
// said as its list means it, whether a hit with it is evidence of spam, and the generic
// meanings kept for a list or a code the table does not hold.
#include "engine/findings/known_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/findings/verdicts.h"

using namespace varnok_engine;

namespace {

constexpr Address A(int a, int b, int c, int d)
{
    return static_cast<Address>(a) << 24 | b << 16 | c << 8 | d;
}

// Listed: a listing of 192.0.2.25 in zone answered with codes, as a run explains it.
ExplainedLookup Listed(const std::string& zone, std::vector<Address> codes)
{
    ExplainedLookup explained;
    explained.Lookup.QueryName = "25.2.0.192." + zone;
    explained.Lookup.Result = {Outcome::kAddresses, codes};
    explained.Meaning = Meaning::kListed;
    explained.Code = WorstAddress(codes);
    return explained;
}

TEST(KnownLists, EveryDocumentedCodeSaysWhatItsListMeans)
{
    const struct {
        const char* label;
        const char* zone;
        std::vector<Address> codes;
        Text want;
        bool spam;                  // a hit with it is evidence of spam
    } cases[] = {
        {"zen SBL", "zen.spamhaus.org", {A(127, 0, 0, 2)}, Text::kCodeSbl, true},
        {"zen SBL CSS", "zen.spamhaus.org", {A(127, 0, 0, 3)}, Text::kCodeSblCss, true},
        {"zen XBL .4", "zen.spamhaus.org", {A(127, 0, 0, 4)}, Text::kCodeXbl, true},
        {"zen XBL .5", "zen.spamhaus.org", {A(127, 0, 0, 5)}, Text::kCodeXbl, true},
        {"zen XBL .6", "zen.spamhaus.org", {A(127, 0, 0, 6)}, Text::kCodeXbl, true},
        {"zen XBL .7", "zen.spamhaus.org", {A(127, 0, 0, 7)}, Text::kCodeXbl, true},
        {"zen SBL DROP", "zen.spamhaus.org", {A(127, 0, 0, 9)}, Text::kCodeDrop, true},
        {"zen PBL by the provider", "zen.spamhaus.org", {A(127, 0, 0, 10)},
         Text::kCodePblByProvider, false},
        {"zen PBL by Spamhaus", "zen.spamhaus.org", {A(127, 0, 0, 11)},
         Text::kCodePblBySpamhaus, false},
        {"a part of zen: sbl.", "sbl.spamhaus.org", {A(127, 0, 0, 2)}, Text::kCodeSbl, true},
        {"a part of zen: xbl.", "xbl.spamhaus.org", {A(127, 0, 0, 4)}, Text::kCodeXbl, true},
        {"a part of zen: pbl.", "pbl.spamhaus.org", {A(127, 0, 0, 11)},
         Text::kCodePblBySpamhaus, false},
        {"a part of zen: sbl-xbl.", "sbl-xbl.spamhaus.org", {A(127, 0, 0, 9)}, Text::kCodeDrop,
         true},
        {"zen in capitals", "ZEN.Spamhaus.ORG", {A(127, 0, 0, 10)}, Text::kCodePblByProvider,
         false},
        {"zen: a policy range and a listing at once", "zen.spamhaus.org",
         {A(127, 0, 0, 11), A(127, 0, 0, 4)}, Text::kCodeXbl, true},
        {"spamcop", "bl.spamcop.net", {A(127, 0, 0, 2)}, Text::kMeaningListed, true},
        {"psbl", "psbl.surriel.com", {A(127, 0, 0, 2)}, Text::kMeaningListed, true},
        {"barracuda", "b.barracudacentral.org", {A(127, 0, 0, 2)}, Text::kMeaningListed, true},
        {"mailspike's blacklist", "bl.mailspike.net", {A(127, 0, 0, 2)}, Text::kMeaningListed,
         true},
        {"dnswl, trust 0", "list.dnswl.org", {A(127, 0, 15, 0)}, Text::kCodeAllowed, false},
        {"dnswl, trust 3", "list.dnswl.org", {A(127, 0, 2, 3)}, Text::kCodeAllowed, false},
        {"mailspike's allow list", "wl.mailspike.net", {A(127, 0, 0, 18)}, Text::kCodeAllowed,
         false},
        {"mailspike's reputation", "rep.mailspike.net", {A(127, 0, 0, 13)},
         Text::kCodeReputation, false},
    };
    for (const auto& c : cases) {
        const DocumentedCode* got = DocumentedAnswerOf(c.zone, c.codes);
        ASSERT_NE(got, nullptr) << c.label;
        EXPECT_EQ(got->Meaning, c.want) << c.label;
        EXPECT_EQ(IsSpamEvidence(got->Kind), c.spam) << c.label;
        EXPECT_EQ(MeaningText(Listed(c.zone, c.codes)).Id, c.want) << c.label;
    }
}

TEST(KnownLists, WhatTheTableDoesNotHoldKeepsTheGenericMeaning)
{
    const struct {
        const char* label;
        const char* zone;
        Address code;
    } cases[] = {
        {"an unknown list", "bl.test", A(127, 0, 0, 10)},
        {"a name that only ends in a list's letters", "xzen.spamhaus.org", A(127, 0, 0, 10)},
        {"a zen code it does not document", "zen.spamhaus.org", A(127, 0, 0, 8)},
        {"a spamcop code it does not document", "bl.spamcop.net", A(127, 0, 0, 3)},
        {"dnswl beyond trust 3", "list.dnswl.org", A(127, 0, 1, 4)},
        {"a domain list", "dbl.spamhaus.org", A(127, 0, 1, 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DocumentedCodeOf(std::string("25.2.0.192.") + c.zone, c.code), nullptr)
            << c.label;
        EXPECT_EQ(MeaningText(Listed(c.zone, {c.code})).Id, Text::kMeaningListed) << c.label;
    }
    // An error code is the list's error, whatever the list.
    ExplainedLookup refused = Listed("zen.spamhaus.org", {A(127, 255, 255, 254)});
    refused.Meaning = Meaning::kPublicResolver;
    EXPECT_EQ(MeaningText(refused).Id, Text::kMeaningPublicResolver);
}

TEST(KnownLists, KindsOfListAndWhetherVarnokCanUseThem)
{
    const struct {
        const char* zone;
        ListKind want;
        bool usable;
    } cases[] = {
        {"zen.spamhaus.org", ListKind::kBlacklist, true},
        {"b.barracudacentral.org", ListKind::kBlacklist, true},
        {"list.dnswl.org", ListKind::kAllowList, false},
        {"wl.mailspike.net", ListKind::kAllowList, false},
        {"rep.mailspike.net", ListKind::kReputationList, false},
        {"dbl.spamhaus.org", ListKind::kDomainList, false},
        {"multi.surbl.org", ListKind::kDomainList, false},
        {"multi.uribl.com", ListKind::kDomainList, false},
    };
    for (const auto& c : cases) {
        const KnownList* list = KnownListOf(c.zone);
        ASSERT_NE(list, nullptr) << c.zone;
        EXPECT_EQ(list->Kind, c.want) << c.zone;
        EXPECT_EQ(UsableWithVarnok(list->Kind), c.usable) << c.zone;
    }
    EXPECT_EQ(KnownListOf("bl.test"), nullptr);
}

}  // namespace
