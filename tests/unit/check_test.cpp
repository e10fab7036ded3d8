// Tests of the before-filter check: query names, the result block's exact bytes, and the whole
// check of a message over a fake resolver and log that record every call in one sequence, so
// a case states the order of log entries, start, lookups and clean-up as well as the block.
#include "check/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "show.h"
#include "tests/support/check_strings.h"

using varnok::BuildResultBlock;
using varnok::CheckMessage;
using varnok::CheckMessageOrNoHit;
using varnok::kNoHitBlock;
using varnok::FormatQueryName;
using varnok::kFormatArea;
using varnok::Resolver;
using varnok::ZoneNames;
using varnok_test::Show;

namespace {

// The fake resolver and log: every call goes into Calls, in the order made; a lookup
// resolves when its name is in Listed.
std::vector<std::string> Calls;
std::set<std::string> Listed;

void FakeStart() { Calls.push_back("start"); }
bool FakeLookup(const char* name)
{
    Calls.push_back(std::string("lookup ") + name);
    return Listed.count(name) > 0;
}
void FakeCleanup() { Calls.push_back("cleanup"); }
void FakeLog(const char* text) { Calls.push_back(std::string("log ") + text); }

const Resolver kFakeResolver = {FakeStart, FakeLookup, FakeCleanup};

const char kNoHits[] = "X-Varnok-HitCount: 0\r\nX-Varnok-HitFlag: 0";

TEST(FormatQueryName, Cases)
{
    const std::string zone_2031(2031, 'z');
    const std::string zone_2032(2032, 'z');
    const std::string zone_2039(2039, 'z');
    struct Case {
        const char* label;
        int numbers[4];
        std::string zone;
        bool ok;
        std::string want;
    };
    const Case cases[] = {
        {"numbers reversed, zone behind", {10, 20, 30, 40}, "bl.test", true,
         "40.30.20.10.bl.test"},
        {"zeros", {0, 0, 0, 0}, "bl.test", true, "0.0.0.0.bl.test"},
        {"the zone as written", {1, 2, 3, 4}, "Zen-2_x.Example.ORG", true,
         "4.3.2.1.Zen-2_x.Example.ORG"},
        // 16 characters of address and dots, 2031 of zone: 2047, the most that fits.
        {"the longest name that fits", {255, 255, 255, 255}, zone_2031, true,
         "255.255.255.255." + zone_2031},
        {"one character too long", {255, 255, 255, 255}, zone_2032, false, ""},
        {"a short address leaves room for a longer zone", {1, 2, 3, 4}, zone_2039, true,
         "4.3.2.1." + zone_2039},
        {"a short address, one too long", {1, 2, 3, 4}, zone_2039 + "z", false, ""},
    };
    for (const Case& c : cases) {
        char area[kFormatArea];
        const bool ok = FormatQueryName(area, c.numbers, c.zone);
        if (ok != c.ok) {
            ADD_FAILURE() << c.label << ": got " << ok << ", want " << c.ok;
            continue;
        }
        if (ok && area != c.want)
            ADD_FAILURE() << c.label << ": got " << Show(area) << ", want " << Show(c.want);
    }
}

TEST(BuildResultBlock, ExactBytes)
{
    struct Case {
        const char* label;
        std::vector<std::string> hits;
        std::string want;
    };
    std::vector<std::string> twelve(12, "4.3.2.1.bl");
    std::string twelve_lines;
    for (int i = 0; i < 12; ++i)
        twelve_lines += "X-Varnok-Hit: 4.3.2.1.bl\r\n";
    const Case cases[] = {
        {"no hits: count 0 and flag 0, no line end at the end", {}, kNoHits},
        {"one hit",
         {"4.3.2.1.bl.test"},
         "X-Varnok-Hit: 4.3.2.1.bl.test\r\n"
         "X-Varnok-HitCount: 1\r\n"
         "X-Varnok-HitFlag: 1"},
        {"hits in the order given, equal ones kept",
         {"b", "a", "b"},
         "X-Varnok-Hit: b\r\n"
         "X-Varnok-Hit: a\r\n"
         "X-Varnok-Hit: b\r\n"
         "X-Varnok-HitCount: 3\r\n"
         "X-Varnok-HitFlag: 1"},
        {"a two-digit count, flag still 1", twelve,
         twelve_lines + "X-Varnok-HitCount: 12\r\nX-Varnok-HitFlag: 1"},
    };
    for (const Case& c : cases) {
        const std::string got = BuildResultBlock(c.hits);
        if (got != c.want)
            ADD_FAILURE() << c.label << ": got " << Show(got) << ", want " << Show(c.want);
    }
}

struct CheckCase {
    const char* label;
    std::string text;
    ZoneNames zones;
    std::set<std::string> listed;
    std::vector<std::string> want_calls;
    std::string want_block;
};

void RunCheckCases(const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        Calls.clear();
        Listed = c.listed;
        const std::string block = CheckMessage(c.text.c_str(), c.zones, kFakeResolver, FakeLog);
        if (Calls != c.want_calls)
            ADD_FAILURE() << c.label << ": calls: got " << Show(Calls) << ", want "
                          << Show(c.want_calls);
        if (block != c.want_block)
            ADD_FAILURE() << c.label << ": block: got " << Show(block) << ", want "
                          << Show(c.want_block);
    }
}

TEST(CheckMessage, Order)
{
    RunCheckCases({
        {"an empty text: start and clean-up all the same", "", {"bl.test"}, {},
         {"start", "cleanup"}, kNoHits},
        {"no address: start and clean-up all the same", "Subject: hi\r\n\r\n", {"bl.test"}, {},
         {"start", "cleanup"}, kNoHits},
        {"an empty zone list: logged, never looked up", "Received: [10.20.30.40]\r\n\r\n", {},
         {}, {"log check: 10.20.30.40\r\n", "start", "cleanup"}, kNoHits},
        {"every address logged during the scan, before any lookup; addresses in header "
         "order, zones in list order",
         "A: 1.1.1.11\r\nB: 2.2.2.22\r\n\r\n",
         {"a.test", "b.test"},
         {},
         {"log check: 1.1.1.11\r\n", "log check: 2.2.2.22\r\n", "start",
          "lookup 11.1.1.1.a.test", "lookup 11.1.1.1.b.test", "lookup 22.2.2.2.a.test",
          "lookup 22.2.2.2.b.test", "cleanup"},
         kNoHits},
        {"hits counted per query, in query order, not in the order of the list",
         "A: 1.1.1.11\r\nB: 2.2.2.22\r\n\r\n",
         {"a.test", "b.test"},
         {"22.2.2.2.a.test", "11.1.1.1.b.test"},
         {"log check: 1.1.1.11\r\n", "log check: 2.2.2.22\r\n", "start",
          "lookup 11.1.1.1.a.test", "lookup 11.1.1.1.b.test", "lookup 22.2.2.2.a.test",
          "lookup 22.2.2.2.b.test", "cleanup"},
         "X-Varnok-Hit: 11.1.1.1.b.test\r\n"
         "X-Varnok-Hit: 22.2.2.2.a.test\r\n"
         "X-Varnok-HitCount: 2\r\n"
         "X-Varnok-HitFlag: 1"},
        {"rejected tokens leave no trace", "X: 256.1.1.1 1..2.3.4 1.2.3.4 .1.2.3.4 x",
         {"bl.test"}, {}, {"start", "cleanup"}, kNoHits},
        {"an address in the body is not looked up", "A: x\r\n\r\nReceived: 10.20.30.40 x",
         {"bl.test"}, {"40.30.20.10.bl.test"}, {"start", "cleanup"}, kNoHits},
    });
}

TEST(CheckMessage, WhatIsWrittenWhere)
{
    RunCheckCases({
        {"leading zeros: gone from the query name, kept in the log",
         "X: 010.020.030.040 x",
         {"bl.test"},
         {"40.30.20.10.bl.test"},
         {"log check: 010.020.030.040\r\n", "start", "lookup 40.30.20.10.bl.test", "cleanup"},
         "X-Varnok-Hit: 40.30.20.10.bl.test\r\nX-Varnok-HitCount: 1\r\nX-Varnok-HitFlag: 1"},
        {"a tail: gone from the query name, kept in the log",
         "X: 1.2.3.4.5 x",
         {"bl.test"},
         {},
         {"log check: 1.2.3.4.5\r\n", "start", "lookup 4.3.2.1.bl.test", "cleanup"},
         kNoHits},
        {"an address twice: two entries, two lookups, two hits",
         "A: 10.20.30.40\r\nB: 10.20.30.40\r\n\r\n",
         {"bl.test"},
         {"40.30.20.10.bl.test"},
         {"log check: 10.20.30.40\r\n", "log check: 10.20.30.40\r\n", "start",
          "lookup 40.30.20.10.bl.test", "lookup 40.30.20.10.bl.test", "cleanup"},
         "X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
         "X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
         "X-Varnok-HitCount: 2\r\n"
         "X-Varnok-HitFlag: 1"},
        {"a zone twice: two equal lookups, two hits",
         "X: 10.20.30.40 x",
         {"bl.test", "bl.test"},
         {"40.30.20.10.bl.test"},
         {"log check: 10.20.30.40\r\n", "start", "lookup 40.30.20.10.bl.test",
          "lookup 40.30.20.10.bl.test", "cleanup"},
         "X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
         "X-Varnok-Hit: 40.30.20.10.bl.test\r\n"
         "X-Varnok-HitCount: 2\r\n"
         "X-Varnok-HitFlag: 1"},
    });
}

// A zone too long for the formatting area: its query name is left out whole rather than
// cut (a cut name would ask another zone); the address is logged and the other zones asked.
TEST(CheckMessage, ZoneTooLong)
{
    const std::string fits(2031, 'z');
    const std::string too_long(2032, 'z');
    RunCheckCases({
        {"longest address with the longest zone that fits",
         "X: 255.255.255.255 x",
         {fits},
         {"255.255.255.255." + fits},
         {"log check: 255.255.255.255\r\n", "start", "lookup 255.255.255.255." + fits,
          "cleanup"},
         "X-Varnok-Hit: 255.255.255.255." + fits +
             "\r\nX-Varnok-HitCount: 1\r\nX-Varnok-HitFlag: 1"},
        {"one character more: skipped, the next zone still asked",
         "X: 255.255.255.255 x",
         {too_long, "bl.test"},
         {},
         {"log check: 255.255.255.255\r\n", "start", "lookup 255.255.255.255.bl.test",
          "cleanup"},
         kNoHits},
    });
}

// More addresses than the check keeps in place: every one logged, then looked up, in order.
TEST(CheckMessage, ManyAddresses)
{
    std::string text;
    std::vector<std::string> want_calls;
    std::vector<std::string> lookups;
    for (int i = 0; i < 300; ++i) {
        const std::string address = "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256);
        const std::string name = std::to_string(i % 256) + "." + std::to_string(i / 256) +
                                 ".1.10.bl.test";
        text += "Received: from x ([" + address + "])\r\n";
        if (address.size() >= 8) {
            want_calls.push_back("log check: " + address + "\r\n");
            lookups.push_back("lookup " + name);
        }
    }
    want_calls.push_back("start");
    want_calls.insert(want_calls.end(), lookups.begin(), lookups.end());
    want_calls.push_back("cleanup");
    RunCheckCases({{"300 addresses", text + "\r\n", {"bl.test"}, {"255.0.1.10.bl.test"},
                    want_calls,
                    "X-Varnok-Hit: 255.0.1.10.bl.test\r\nX-Varnok-HitCount: 1\r\n"
                    "X-Varnok-HitFlag: 1"}});
}

bool ThrowingLookup(const char* name)
{
    FakeLookup(name);
    throw std::runtime_error("lookup failed");
}

// Whatever throws during the lookups, the resolver is cleaned up and the host gets the no-hit
// block from static storage, the reused block emptied.
TEST(CheckMessageOrNoHit, ALookupThrows)
{
    Calls.clear();
    Listed.clear();
    std::string block = "the block of the call before";
    const char* got = CheckMessageOrNoHit(block, "X: 10.20.30.40 x", {"a.test", "b.test"},
                                          {FakeStart, ThrowingLookup, FakeCleanup}, FakeLog);
    const std::vector<std::string> want_calls = {"log check: 10.20.30.40\r\n", "start",
                                                 "lookup 40.30.20.10.a.test", "cleanup"};
    EXPECT_EQ(Calls, want_calls) << "got " << Show(Calls) << ", want " << Show(want_calls);
    EXPECT_EQ(got, static_cast<const char*>(kNoHitBlock));
    EXPECT_EQ(std::string(got), kNoHits);
    EXPECT_EQ(block, "");
}

TEST(CheckMessageOrNoHit, TheBlockInTheReusedString)
{
    Calls.clear();
    Listed = {"40.30.20.10.bl.test"};
    std::string block = "the block of the call before, longer than the next one";
    const char* got = CheckMessageOrNoHit(block, "X: 10.20.30.40 x", {"bl.test"},
                                          kFakeResolver, FakeLog);
    const std::string want =
        "X-Varnok-Hit: 40.30.20.10.bl.test\r\nX-Varnok-HitCount: 1\r\nX-Varnok-HitFlag: 1";
    EXPECT_EQ(got, block.c_str());
    EXPECT_EQ(block, want) << "got " << Show(block) << ", want " << Show(want);
}

}  // namespace

// An allocation failure at every point of a check: operator new fails once the countdown
// reaches 0 (never while it is negative). The fakes here allocate nothing, so whichever
// allocation of the check fails, the counts of starts and clean-ups must still match.
static int AllocationsBeforeFailure = -1;

// All three are kept out of line: once the compiler sees malloc() inside new and free()
// inside delete, it takes the pairs of a container for mismatched and warns.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    if (AllocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (AllocationsBeforeFailure > 0)
        --AllocationsBeforeFailure;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

int Starts, Cleanups, Lookups;
void CountStart() { ++Starts; }
bool CountLookup(const char*) { return ++Lookups % 2 == 0; }
void CountCleanup() { ++Cleanups; }
void DropLog(const char*) {}

TEST(CheckMessageOrNoHit, EveryAllocationFails)
{
    // 200 addresses, past those kept in place, and every second lookup a hit, so that both the
    // addresses' storage and the block grow more than once.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Received: [10.1.0." + std::to_string(i % 100 + 100) + "]\r\n";
    text += "\r\n";
    const varnok::ZoneNames zones = {"a.test", "b.test"};
    const varnok::Resolver counting = {CountStart, CountLookup, CountCleanup};
    const std::string want_end = "X-Varnok-HitCount: 200\r\nX-Varnok-HitFlag: 1";
    bool fell_back = true;
    int failing = 0;
    for (; fell_back; ++failing) {
        Starts = Cleanups = Lookups = 0;
        std::string fresh;                      // a new block each time, so that it must grow
        AllocationsBeforeFailure = failing;
        const char* got = CheckMessageOrNoHit(fresh, text.c_str(), zones, counting, DropLog);
        AllocationsBeforeFailure = -1;
        fell_back = got == static_cast<const char*>(kNoHitBlock);
        if (Starts != Cleanups)
            ADD_FAILURE() << "allocation " << failing << " failing: " << Starts
                          << " starts, " << Cleanups << " clean-ups";
        if (fell_back && !fresh.empty())
            ADD_FAILURE() << "allocation " << failing << " failing: the block was not emptied";
        const std::size_t tail = std::min(fresh.size(), want_end.size());
        if (!fell_back && (Starts != 1 || Lookups != 400 ||
                           fresh.substr(fresh.size() - tail) != want_end))
            ADD_FAILURE() << "no allocation failing: " << Starts << " starts, " << Lookups
                          << " lookups, block ending " << Show(fresh.substr(fresh.size() - tail))
                          << ", want " << Show(want_end);
        if (failing > 10000) {
            ADD_FAILURE() << "the check still fails after 10000 allocations";
            break;
        }
    }
    // The addresses' storage and the block each allocate at least twice.
    EXPECT_GE(failing, 4) << "allocations of a check: got " << failing - 1 << ", want 4 or more";
}

}  // namespace
