// Tests of what the dry run makes of its findings: the zones of the copy's log, the tally of
// a run's messages (flagged messages, by a listing or an error answer, the totals), which
// message wants the user's eyes, and a call judged against the mail client's contract.
#include "engine/findings/dry_run_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnok_engine;

namespace {

TEST(DryRunFindings, ZonesRead)
{
    // The zones come back once each, in the order first met, while entries counts each mention:
    // bl.test, bl2.test, bl.test gives two zones and 3 entries. A line counts only with a full
    // stamp, seconds included, and a name after "RBL: ".
    const struct {
        const char* label;
        std::vector<std::string> log;
        std::vector<std::string> zones;
        int entries;
    } cases[] = {
        {"two zones", {"2026/12/22 09:14:05 RBL: bl.test", "2026/12/22 09:14:05 RBL: bl2.test"},
         {"bl.test", "bl2.test"}, 2},
        {"a zone twice: named once, asked twice",
         {"2026/12/22 09:14:05 RBL: bl.test", "2026/12/22 09:14:05 RBL: bl2.test",
          "2026/12/22 09:14:05 RBL: bl.test"},
         {"bl.test", "bl2.test"}, 3},
        {"checks are no zones",
         {"2026/12/22 09:14:05 RBL: bl.test", "2026/12/22 09:14:06 check: 127.0.0.2"},
         {"bl.test"}, 1},
        {"a zone without a name", {"2026/12/22 09:14:05 RBL: "}, {}, 0},
        {"no stamp: no entry", {"RBL: bl.test", "2026/12/22 09:14 RBL: bl.test"}, {}, 0},
        {"an empty log", {}, {}, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no count can have, so a call that leaves entries unset fails even
        // where 0 is expected.
        int entries = -1;
        EXPECT_EQ(ZonesRead(c.log, entries), c.zones) << c.label;
        EXPECT_EQ(entries, c.entries) << c.label;
    }
}

// A hit line in zone whose answer means meaning, asked again unless not answered.
BlockLine Hit(const std::string& zone, Meaning meaning, bool answered = true)
{
    BlockLine line;
    line.QueryName = "2.0.0.127." + zone;
    line.Text = "X-Varnok-Hit: " + line.QueryName;
    line.Answered = answered;
    line.Answer.Meaning = meaning;
    return line;
}

// A message that was handed back with its text. Without arguments for the hits it still has 2
// lookups and 0.25 s, which the totals below rely on.
MessageFindings Message(std::vector<BlockLine> hits)
{
    MessageFindings message;
    message.HasBlock = true;
    message.Block = std::move(hits);
    // The flag line closes the block in each message made here, even one without hits. It has no
    // query name and is marked as not answered, so code that counts hits must pass over it: a
    // message with no hits is neither flagged nor in need of attention.
    message.Block.push_back({"X-Varnok-HitFlag: 1", "", false, {}});
    message.Lookups = 2;
    message.Seconds = 0.25;
    return message;
}

// Flagged counts messages, not hits. Within a message a zone counts once however many of its hits
// are there, and ByListing goes up if at least one of them is a listing. An error answer therefore
// raises Flagged alone: a listing in one message and a refusal in another give a.test 2 flagged
// and 1 by listing.
TEST(DryRunFindings, Tally)
{
    constexpr Meaning kListed = Meaning::kListed;
    constexpr Meaning kRefused = Meaning::kPublicResolver;
    // The figures expected for one zone. by_listing can be at most flagged, since it counts some
    // of the same messages.
    struct Zone {
        const char* zone;
        int flagged, by_listing;
    };
    const struct {
        const char* label;
        std::vector<MessageFindings> messages;
        // Not the sum of the zones' figures: a message with a listing in both zones counts once
        // here and once in each zone, and a hit in c.test counts here but in no zone.
        int flagged;
        std::vector<Zone> zones;        // a.test and b.test, as the log named them
    } cases[] = {
        {"no hit", {Message({}), Message({})}, 0, {{"a.test", 0, 0}, {"b.test", 0, 0}}},
        {"a listing in each zone", {Message({Hit("a.test", kListed), Hit("b.test", kListed)})},
         1, {{"a.test", 1, 1}, {"b.test", 1, 1}}},
        {"an error answer flags, but by no listing", {Message({Hit("b.test", kRefused)})}, 1,
         {{"a.test", 0, 0}, {"b.test", 1, 0}}},
        {"a zone hit twice in a message counts once, a listing if one is",
         {Message({Hit("a.test", kRefused), Hit("a.test", kListed)})}, 1,
         {{"a.test", 1, 1}, {"b.test", 0, 0}}},
        {"messages add up",
         {Message({Hit("a.test", kListed)}), Message({Hit("a.test", kRefused)}), Message({})},
         2, {{"a.test", 2, 1}, {"b.test", 0, 0}}},
        {"a hit whose lookup was not recorded counts for nothing",
         {Message({Hit("a.test", kListed, false)})}, 0, {{"a.test", 0, 0}, {"b.test", 0, 0}}},
        {"a zone the log never named flags the message, and has no line",
         {Message({Hit("c.test", kListed)})}, 1, {{"a.test", 0, 0}, {"b.test", 0, 0}}},
        {"a message without a text", {MessageFindings()}, 0,
         {{"a.test", 0, 0}, {"b.test", 0, 0}}},
    };
    for (const auto& c : cases) {
        // Fresh totals for each case, with the zones fixed before the first message is counted.
        // CountMessage adds to these lines and makes no new ones.
        RunTotals totals = StartTotals({"a.test", "b.test"});
        for (const MessageFindings& message : c.messages)
            CountMessage(message, totals);
        EXPECT_EQ(totals.Messages, static_cast<int>(c.messages.size())) << c.label;
        EXPECT_EQ(totals.Flagged, c.flagged) << c.label;
        // The loop below indexes both lists by the same i, so a difference in size must end the
        // test here.
        ASSERT_EQ(totals.Zones.size(), c.zones.size()) << c.label;
        for (std::size_t i = 0; i < c.zones.size(); ++i) {
            EXPECT_EQ(totals.Zones[i].Zone, c.zones[i].zone) << c.label;
            EXPECT_EQ(totals.Zones[i].Flagged, c.zones[i].flagged)
                << c.label << ": " << c.zones[i].zone;
            EXPECT_EQ(totals.Zones[i].ByListing, c.zones[i].by_listing)
                << c.label << ": " << c.zones[i].zone;
        }
    }
}

// What each zone cost a message and found: the names asked are the header's addresses, each
// time it stands there, times the times the zone stands in the list.
TEST(DryRunFindings, MessageZones)
{
    // Two kinds of hit for a.test, two for b.test that are neither a listing nor an error answer,
    // and one in a zone that the list of zones passed below does not have.
    MessageFindings message = Message({Hit("a.test", Meaning::kListed),
                                       Hit("a.test", Meaning::kPublicResolver),
                                       Hit("b.test", Meaning::kNotListed),
                                       Hit("b.test", Meaning::kListed, false),
                                       Hit("c.test", Meaning::kListed)});
    // The last number is how often the address stands in the header, so these two addresses count
    // as 2 + 1 = 3 names for each time a zone is listed.
    message.Addresses = {{"127.0.0.2", AddressRange::kLoopback, 2},
                         {"192.0.2.1", AddressRange::kPublic, 1}};
    // Repeats in this list are folded into one result but still multiply the names asked. The
    // results keep the order in which the zones first appear.
    const std::vector<MessageZone> zones =
        MessageZones(message, {"a.test", "b.test", "a.test"});
    ASSERT_EQ(zones.size(), 2u) << "one a zone, a zone the log never named left out";
    const struct {
        const char* zone;
        long long asked;
        // Hits takes in a hit that was not asked again, unlike the tally of a run, so hits may
        // exceed listings and error answers together: b.test has 2, 0 and 0.
        int hits, listings, error_answers;
    } want[] = {
        {"a.test", 6, 2, 1, 1},     // listed twice: 3 addresses asked twice
        {"b.test", 3, 2, 0, 0},     // "not listed" now, and not asked again: neither kind
    };
    for (std::size_t i = 0; i < zones.size(); ++i) {
        EXPECT_EQ(zones[i].Zone, want[i].zone);
        EXPECT_EQ(zones[i].Asked, want[i].asked) << want[i].zone;
        EXPECT_EQ(zones[i].Hits, want[i].hits) << want[i].zone;
        EXPECT_EQ(zones[i].Listings, want[i].listings) << want[i].zone;
        EXPECT_EQ(zones[i].ErrorAnswers, want[i].error_answers) << want[i].zone;
        // No recorded lookups were given to the message. A hit that was not asked again is not a
        // lookup without an answer, so b.test has 0 here as well.
        EXPECT_EQ(zones[i].NoAnswer, 0) << want[i].zone;
    }
}

TEST(DryRunFindings, TotalsAddUp)
{
    // Without zones there are no lines to fill, yet the totals of the run must still add up.
    RunTotals totals = StartTotals({});
    MessageFindings slow = Message({});
    slow.Lookups = 40;
    slow.Seconds = 4.5;
    // The figures are 2 + 40 + 0 lookups and 0.25 + 4.5 + 0 seconds. The last message has no text
    // and nothing measured, but still counts as a message.
    for (const MessageFindings& message : {Message({}), slow, MessageFindings()})
        CountMessage(message, totals);
    EXPECT_EQ(totals.Messages, 3);
    EXPECT_EQ(totals.Lookups, 42);
    EXPECT_DOUBLE_EQ(totals.Seconds, 4.75);
    EXPECT_TRUE(totals.Zones.empty());
}

TEST(DryRunFindings, NeedsAttention)
{
    // The hit is a plain listing, which needs no attention by itself, so the broken contract alone
    // has to turn the result to true.
    MessageFindings broken = Message({Hit("a.test", Meaning::kListed)});
    broken.ContractBreaks.push_back({Text::kContractResult, {"0"}});
    // There are no hits either, so the error code is the only thing in this message that can call
    // for attention.
    MessageFindings no_winsock = Message({});
    no_winsock.WinsockError = 10091;
    // Listings, odd ones included, are the expected outcome and need no look. Attention is for
    // what a listing does not explain: an error answer, a hit that is no longer listed or was
    // never recorded, a broken contract, or a message without its text.
    const struct {
        const char* label;
        MessageFindings message;
        bool want;
    } cases[] = {
        {"no hit", Message({}), false},
        {"listings alone", Message({Hit("a.test", Meaning::kListed),
                                    Hit("b.test", Meaning::kListedOddly)}), false},
        {"an error answer", Message({Hit("a.test", Meaning::kListed),
                                     Hit("b.test", Meaning::kTooManyQueries)}), true},
        {"a listing gone since", Message({Hit("a.test", Meaning::kNotListed)}), true},
        {"a broken contract, listings alone", broken, true},
        {"no text handed back", MessageFindings(), true},
        {"no answer could be asked", no_winsock, true},
        {"a hit no recorded lookup explains", Message({Hit("a.test", Meaning::kListed, false)}),
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeedsAttention(c.message), c.want) << c.label;
}

// A recorded lookup of a name in zone: error 0 with addresses, else WSAGetLastError's code.
LookupRecord Asked(const std::string& zone, double seconds, int error = 0)
{
    LookupRecord lookup = RecordOfError("9.2.0.192." + zone, error, seconds);
    if (error == 0) {
        lookup.Result.Kind = Outcome::kAddresses;
        lookup.Result.Addresses = {0x7F000002};
    }
    return lookup;
}

TEST(DryRunFindings, RecordOfAnError)
{
    // Windows' codes for a lookup that gave no host entry, and what each says of the name.
    const struct {
        int error;
        Outcome outcome;
        bool no_answer;
    } cases[] = {
        {11001, Outcome::kNoSuchName, false},   // host not found
        {11004, Outcome::kNoAddress, false},    // no data: the name exists, without an address
        {11002, Outcome::kNoAnswer, true},      // try again: a time-out, SERVFAIL, REFUSED
        {11003, Outcome::kNoAnswer, true},      // no recovery
        {10093, Outcome::kNoAnswer, true},      // Windows Sockets not started
        {0, Outcome::kNoAnswer, true},          // no entry and no reason
    };
    // The outcome and GotNoAnswer must agree: a name that does not exist, or has no address, was
    // answered by DNS, while the other codes mean that nothing was learned. The code itself is
    // kept as it was given, 0 included.
    for (const auto& c : cases) {
        const LookupRecord lookup = RecordOfError("2.0.0.127.bl.test", c.error, 0.5);
        EXPECT_EQ(lookup.Result.Kind, c.outcome) << c.error;
        EXPECT_TRUE(lookup.Result.Addresses.empty()) << c.error;
        EXPECT_EQ(lookup.Error, c.error);
        EXPECT_EQ(GotNoAnswer(lookup), c.no_answer) << c.error;
    }
}

TEST(DryRunFindings, WaitsAndZoneTotals)
{
    // The wait of the first message is 0.25 + 1.5 + 0.5 = 2.25 s. Of its three lookups only the
    // one with 11002 went without an answer; 11001 is an answer.
    MessageFindings first = Message({Hit("a.test", Meaning::kListed)});
    first.Asked = {Asked("a.test", 0.25), Asked("b.test", 1.5, 11002), Asked("a.test", 0.5, 11001)};
    MessageFindings second = Message({});
    second.Asked = {Asked("b.test", 2.0, 11002), Asked("c.test", 9.0), Asked("b.test", 0.25)};
    EXPECT_DOUBLE_EQ(MailClientWait(first), 2.25);
    EXPECT_EQ(LookupsWithNoAnswer(first), 1);
    // This message has Seconds at 0.25 but no recorded lookups. The wait is summed from the
    // recorded lookups, not taken from Seconds.
    EXPECT_DOUBLE_EQ(MailClientWait(Message({})), 0);

    RunTotals totals = StartTotals({"a.test", "b.test"});
    CountMessage(first, totals);
    CountMessage(second, totals);
    // The lines stand in the order given to StartTotals, so the index tells the zone.
    const ZoneTotals& a = totals.Zones[0];
    const ZoneTotals& b = totals.Zones[1];
    EXPECT_EQ(a.Lookups, 2);
    EXPECT_EQ(a.NoAnswer, 0) << "a name that does not exist was answered";
    EXPECT_DOUBLE_EQ(a.Seconds, 0.75);
    EXPECT_DOUBLE_EQ(a.Slowest, 0.5);
    // One lookup from the first message and two from the second: 1.5 + 2.0 + 0.25 = 3.75 s, with
    // the slowest at 2.0 s. The 9 s of c.test go to neither line.
    EXPECT_EQ(b.Lookups, 3);
    EXPECT_EQ(b.NoAnswer, 2);
    EXPECT_DOUBLE_EQ(b.Seconds, 3.75) << "summed across messages, as the client waits them";
    EXPECT_DOUBLE_EQ(b.Slowest, 2.0);
    EXPECT_EQ(totals.Zones.size(), 2u) << "c.test, never named by the log, has no line";

    EXPECT_FALSE(NeedsAttention(Message({Hit("a.test", Meaning::kListed)})));
    // The second message has no hits and a sound contract, so what is left to cause this is its
    // lookup in b.test that ended in 11002.
    EXPECT_TRUE(NeedsAttention(second)) << "lookups with no answer";
}

TEST(DryRunFindings, SecondsLeft)
{
    // The pace is the time spent divided by the messages done, so a count of 0 has to be caught
    // first, and -1 tells the caller that there is no estimate. For 2 of 10 done in 3 s it is 1.5
    // s a message, and the 8 left take 12 s.
    EXPECT_DOUBLE_EQ(SecondsLeft(0, 10, 3.0), -1) << "nothing done: no pace yet";
    EXPECT_DOUBLE_EQ(SecondsLeft(2, 10, 3.0), 12.0);
    EXPECT_DOUBLE_EQ(SecondsLeft(10, 10, 3.0), 0);
}

TEST(DryRunFindings, LogWithoutTheFirstPass)
{
    const std::vector<std::string> log = {"RBL: a", "check: 1", "check: 2", "check: 1", "check: 2"};
    const struct {
        const char* label;
        LogEntries entries;
        std::vector<std::string> want;
    } cases[] = {
        {"the first pass left out", {1, 3}, {"RBL: a", "check: 1", "check: 2"}},
        {"an empty first pass", {1, 1}, log},
        {"to the log's end", {1, 5}, {"RBL: a"}},
        {"past the log's end: all kept", {1, 6}, log},
        {"backwards: all kept", {3, 1}, log},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutEntries(log, c.entries), c.want) << c.label;
}

TEST(DryRunFindings, ContractBreaks)
{
    // A sound call removes 12 bytes from the stack, leaves action code 8, returns 1 and hands back
    // a text. Each break is reported on its own, in that order. For the stack and the action code
    // the arguments are the value found and then the value wanted; the result gives only the value
    // found.
    const struct {
        const char* label;
        int removed, action, result;
        bool has_block;
        std::vector<Said> want;
    } cases[] = {
        {"kept", 12, 8, 1, true, {}},
        {"the stack", 16, 8, 1, true, {{Text::kContractStack, {"16", "12"}}}},
        {"the action code", 12, 7, 1, true, {{Text::kContractActionCode, {"7", "8"}}}},
        {"the result", 12, 8, 0, true, {{Text::kContractResult, {"0"}}}},
        {"no text", 12, 8, 1, false, {{Text::kContractNoText, {}}}},
        {"all of them, in that order", 0, -1, 2, false,
         {{Text::kContractStack, {"0", "12"}}, {Text::kContractActionCode, {"-1", "8"}},
          {Text::kContractResult, {"2"}}, {Text::kContractNoText, {}}}},
    };
    for (const auto& c : cases) {
        // The second argument is the number of stack bytes the call should remove, the same in
        // each case, and it comes back as the second argument of the stack message.
        const std::vector<Said> got = ContractBreaks(c.removed, 12, c.action, c.result,
                                                     c.has_block);
        // The loop reads both lists up to the size of got, so a longer got would run past the end
        // of want if the test went on.
        ASSERT_EQ(got.size(), c.want.size()) << c.label;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].Id, c.want[i].Id) << c.label;
            EXPECT_EQ(got[i].Arguments, c.want[i].Arguments) << c.label;
        }
    }
}

}  // namespace
