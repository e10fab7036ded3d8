// Tests of what the doctor's verdicts come to: the count of each verdict, the zones of each
// piece of advice and its order, the slow zones and what a message waits, "DNS itself is
// silent" against a zone's own silence, the need for "what to do", and the exit status; and
// of its lookups through its seams: the zones asked at once, a bounded number in flight, the
// verdicts told as they come and the lookups in the zones' order; each run, and each of two
// at once, follows the answers of its own DNS server.
#include "engine/jobs/doctor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_dns.h"

using namespace varnok_engine;
using varnok_test::Addresses;
using varnok_test::FakeDns;

namespace {

// The first number of the address is in the high byte, so kPublic is the smaller value and its
// advice comes before kBusy's when groups of one verdict are ordered by code.
constexpr Address kPublic = 0x7FFFFFFE;     // 127.255.255.254
constexpr Address kBusy = 0x7FFFFFFF;       // 127.255.255.255

// One row of a case's checked zones, which Checks turns into a ZoneCheck. A code of 0 means that
// the verdict carries no error code.
struct Zone {
    const char* name;
    Verdict verdict;
    Address code;
    double slowest;             // seconds; above kSlowLookup the zone is slow
};

// Stands in for the zones read from a list. The line number is taken from the size before the
// push, so the first name gets 1, and a repeated name keeps an entry of its own.
std::vector<ZoneInUse> Lines(const std::vector<std::string>& names)
{
    std::vector<ZoneInUse> zones;
    for (const std::string& name : names)
        zones.push_back({static_cast<int>(zones.size()) + 1, name});
    return zones;
}

// Keyed by name, so a zone listed twice has one check that both of its lines share. The comparison
// is strict: a slowest lookup of exactly kSlowLookup seconds is not slow.
std::map<std::string, ZoneCheck> Checks(const std::vector<Zone>& zones)
{
    std::map<std::string, ZoneCheck> checks;
    for (const Zone& zone : zones)
        checks[zone.name] = {{zone.verdict, zone.code}, zone.slowest, zone.slowest > kSlowLookup};
    return checks;
}

// "ok 2, no-answer 1"
std::string Counts(const DoctorSummary& summary)
{
    // Entries are written in the order the summary holds them, so comparing the text checks the
    // order of the verdicts as well as their counts.
    std::string out;
    for (const auto& entry : summary.Counts)
        out += (out.empty() ? "" : ", ") + std::string(VerdictName(entry.first)) + " " +
               std::to_string(entry.second);
    return out;
}

// "refuses-resolver 127.255.255.254: a, b; no-answer: c"
std::string Advice(const DoctorSummary& summary)
{
    // Groups and zones are written in the summary's own order, without sorting, so a wrong order
    // fails the comparison. A code of 0 is left out of the text.
    std::string out;
    for (const AdviceGroup& group : summary.Advice) {
        out += (out.empty() ? "" : "; ") + std::string(VerdictName(group.Judged.Result));
        if (group.Judged.Code)
            out += " " + FormatAddress(group.Judged.Code);
        out += ":";
        // The first zone is told by its value, not its position. A group that wrongly held a, a
        // would come out as "a a", which still differs from the expected text.
        for (const std::string& zone : group.Zones)
            out += (zone == group.Zones.front() ? " " : ", ") + zone;
    }
    return out;
}

// "a 2.00 s; b 1.50 s, wait 32.50 s"
std::string Slow(const DoctorSummary& summary)
{
    // The wait is written even when no zone is slow, so each case checks it. Two decimals keep the
    // comparison clear of rounding noise in the sums.
    std::string out;
    char figures[64];
    for (const SlowZone& slow : summary.Slow) {
        std::snprintf(figures, sizeof figures, " %.2f s", slow.Seconds);
        out += (out.empty() ? "" : "; ") + slow.Zone + figures;
    }
    std::snprintf(figures, sizeof figures, "wait %.2f s", summary.Wait);
    return out + (out.empty() ? "" : ", ") + figures;
}

TEST(Doctor, WhatTheVerdictsComeTo)
{
    const struct {
        const char* label;
        std::vector<std::string> lines;         // the zone list's zones, duplicates kept
        std::vector<Zone> checked;              // none: offline
        // With no checks this is false too, yet the offline case expects dns_silent to be false:
        // an unchecked zone is not an unanswered one.
        bool probe_answered;                    // the .invalid name got an answer
        std::string counts, advice, slow;
        bool all_well, dns_silent;
    } cases[] = {
        {"all ok, a zone listed twice counts twice, in the wait too", {"a", "b", "a"},
         {{"a", Verdict::kOk, 0, 0.01}, {"b", Verdict::kOk, 0, 0.01}}, false,
         "ok 3", "", "wait 0.15 s", true, false},
        {"offline: every zone unchecked, and well", {"a", "b"}, {}, false,
         "unchecked 2", "", "wait 0.00 s", true, false},
        {"advice by verdict, then by error code; zones once each, in file order",
         {"busy", "gone", "public", "gone2", "public2", "gone"},
         {{"busy", Verdict::kRefusesResolver, kBusy, 0.01},
          {"gone", Verdict::kNoTestEntry, 0, 0.01},
          {"public", Verdict::kRefusesResolver, kPublic, 0.01},
          {"gone2", Verdict::kNoTestEntry, 0, 0.01},
          {"public2", Verdict::kRefusesResolver, kPublic, 0.01}}, false,
         "no-test-entry 3, refuses-resolver 3",
         "no-test-entry: gone, gone2; refuses-resolver 127.255.255.254: public, public2; "
         "refuses-resolver 127.255.255.255: busy",
         "wait 0.30 s", false, false},
        {"every zone and the .invalid name unanswered: DNS itself is silent", {"a", "b"},
         {{"a", Verdict::kNoAnswer, 0, 1.0}, {"b", Verdict::kNoAnswer, 0, 1.0}}, false,
         "no-answer 2", "no-answer: a, b", "wait 10.00 s", false, true},
        {"every zone unanswered, the .invalid name answered: the zones' own", {"a", "b"},
         {{"a", Verdict::kNoAnswer, 0, 0.01}, {"b", Verdict::kNoAnswer, 0, 0.01}}, true,
         "no-answer 2", "no-answer: a, b", "wait 0.10 s", false, false},
        {"one zone unanswered among answers: that zone's own", {"a", "b"},
         {{"a", Verdict::kNoAnswer, 0, 0.01}, {"b", Verdict::kOk, 0, 0.01}}, false,
         "ok 1, no-answer 1", "no-answer: a", "wait 0.10 s", false, false},
        {"one slow zone among fast ones waits its own time, not the others'",
         {"late", "b", "c", "d"},
         {{"late", Verdict::kOk, 0, 1.2}, {"b", Verdict::kOk, 0, 0.01},
          {"c", Verdict::kOk, 0, 0.01}, {"d", Verdict::kOk, 0, 0.01}}, false,
         "ok 4", "", "late 1.20 s, wait 6.15 s", true, false},
        {"slow zones once each, in file order; a second is not yet slow",
         {"late", "a", "later", "late"},
         {{"late", Verdict::kOk, 0, 2.0}, {"a", Verdict::kOk, 0, 1.0},
          {"later", Verdict::kNoAnswer, 0, 1.5}}, false,
         "ok 3, no-answer 1", "no-answer: later", "late 2.00 s; later 1.50 s, wait 32.50 s",
         false, false},
    };
    for (const auto& c : cases) {
        // The lines give the order and the repeats, the checks give the verdicts and times. A line
        // whose name has no check counts as unchecked and does not spoil all_well.
        const DoctorSummary got = SumUp(Lines(c.lines), Checks(c.checked), c.probe_answered);
        EXPECT_EQ(Counts(got), c.counts) << c.label;
        EXPECT_EQ(Advice(got), c.advice) << c.label;
        EXPECT_EQ(Slow(got), c.slow) << c.label;
        EXPECT_EQ(got.AllWell, c.all_well) << c.label;
        EXPECT_EQ(got.DnsSilent, c.dns_silent) << c.label;
    }
}

TEST(Doctor, AdviceAndWhetherToGiveIt)
{
    const auto lines = Lines({"a", "b"});
    const auto unanswered = Checks({{"a", Verdict::kNoAnswer, 0, 0.01},
                                    {"b", Verdict::kNoAnswer, 0, 0.01}});
    const auto answered = Checks({{"a", Verdict::kNoAnswer, 0, 0.01},
                                  {"b", Verdict::kOk, 0, 0.01}});
    // Which sentence the silence gets: DNS itself only when the .invalid name got no answer
    // either; else the zone's own (a list that refuses unknown DNS servers, or a zone gone),
    // with the list to drop it from.
    const struct {
        const char* label;
        std::map<std::string, ZoneCheck> checks;
        bool probe_answered;
        Text want;
    } silences[] = {
        {"nothing answered", unanswered, false, Text::kAdviceDnsSilent},
        {"only the .invalid name answered", unanswered, true, Text::kAdviceNoAnswer},
        {"another zone answered", answered, false, Text::kAdviceNoAnswer},
    };
    for (const auto& c : silences) {
        const DoctorSummary summary = SumUp(lines, c.checks, c.probe_answered);
        const Said advice = AdviceFor(summary.Advice.at(0), summary, "varnok.rbl");
        EXPECT_EQ(advice.Id, c.want) << c.label;
        if (c.want == Text::kAdviceNoAnswer) {
            EXPECT_EQ(advice.Arguments, std::vector<std::string>{"varnok.rbl"}) << c.label;
        }
    }
    EXPECT_FALSE(EveryZoneUnanswered({})) << "nothing asked is no silence";

    const DoctorSummary one = SumUp(lines, answered, false);
    const DoctorSummary well = SumUp(lines, Checks({{"a", Verdict::kOk, 0, 0.01},
                                                    {"b", Verdict::kOk, 0, 0.01}}), false);
    const DoctorSummary slow = SumUp(lines, Checks({{"a", Verdict::kOk, 0, 3.0},
                                                    {"b", Verdict::kOk, 0, 0.01}}), false);
    const std::vector<LineNote> note = {
        {2, NoteKind::kDropsZone, Text::kNoteEmptyList, Text::kFixWriteZones}};
    EXPECT_FALSE(NeedsWhatToDo({}, well));
    EXPECT_TRUE(NeedsWhatToDo(note, well));
    EXPECT_TRUE(NeedsWhatToDo({}, one));
    EXPECT_TRUE(NeedsWhatToDo({}, slow)) << "a slow zone that works still costs the client";
}

// A report as the job leaves it, on the zone list's bytes (LF line ends, as delivered).
DoctorReport Report(const std::string& list, const std::vector<Zone>& checked, bool asked)
{
    DoctorReport report;
    // The review finds the zones and the notes from the list's text, so the cases can state a list
    // as a user would write it.
    report.Review = ReviewZoneList(list, list);
    report.NotesToFix = NotesToFix(report.Review);
    report.Checks = Checks(checked);
    report.Checked = asked;
    // When nothing was asked the summary keeps its default values, and Checked is what tells the
    // status that no verdicts stand behind it. The .invalid name counts as unanswered in these
    // reports.
    if (asked)
        report.Summary = SumUp(report.Review.Zones, report.Checks, false);
    return report;
}

TEST(Doctor, ExitStatus)
{
    // This report would give status 0 as built, as the first case shows. Only the list's problem
    // is changed, so the 1 expected below has to come from that.
    DoctorReport missing = Report("a.test\n", {{"a.test", Verdict::kOk, 0, 0.01}}, true);
    missing.List.Problem = ZoneListProblem::kMissing;
    // The status is 0 or 1. Offline cases pass true with no checks, which leaves the zones
    // unchecked and is fine; passing false means that no lookup could be made, which is a failure
    // even for a good list. A slow zone or a duplicate line does not change the status, while a
    // note that drops a zone does.
    const struct {
        const char* label;
        DoctorReport report;
        int want;
    } cases[] = {
        {"every zone ok", Report("a.test\n", {{"a.test", Verdict::kOk, 0, 0.01}}, true), 0},
        {"offline, a clean list", Report("a.test\nb.test\n", {}, true), 0},
        {"a slow zone that is ok", Report("a.test\n", {{"a.test", Verdict::kOk, 0, 3.0}}, true),
         0},
        {"a zone not ok", Report("a.test\n", {{"a.test", Verdict::kNoAnswer, 0, 0.01}}, true), 1},
        {"a note that drops a zone, offline", Report("a.test\nb.test # b\n", {}, true), 1},
        {"a duplicate only informs", Report("a.test\na.test\n", {}, true), 0},
        {"no zone in the list", Report("# a.test\n", {}, false), 1},
        {"no lookup could be made", Report("a.test\n", {}, false), 1},
        {"no zone list", missing, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DoctorStatus(c.report), c.want) << c.label;
}

// ---- the doctor's lookups ----

constexpr Address kListed = 0x7F000002;         // 127.0.0.2
constexpr Address kInvented = 0xC0000201;       // 192.0.2.1, a resolver's own answer

// A DNS server's answers: bl.test works, every.test answers every address, silent.test never
// answers; the .invalid name gets probe.
std::map<std::string, Answer> Server(const Answer& probe)
{
    return {{"2.0.0.127.bl.test", Addresses({kListed})},
            {"2.0.0.127.every.test", Addresses({kListed})},
            {"1.0.0.127.every.test", Addresses({kListed})},
            {"2.0.0.127.silent.test", varnok_test::kSilent},
            {"1.0.0.127.silent.test", varnok_test::kSilent},
            {kInvalidName, probe}};
}

// Lookups in flight on a clock of the test's own: a lookup started at Now answers at Now
// plus its name's delay (0.01 s unless delays names it), the earliest first, with the fake
// DNS server's answer; it keeps the most lookups that were ever in flight at once.
class Flight {
public:
    Flight(FakeDns& dns, std::map<std::string, double> delays = {})
        : dns_(dns.Seam()), delays_(std::move(delays)) {}

    LookupsInFlight Seam()
    {
        return {[this](std::size_t number, const std::string& name) {
                    const auto delay = delays_.find(name);
                    out_.push_back({number, name, Now,
                                    Now + (delay == delays_.end() ? 0.01 : delay->second)});
                    Most = std::max(Most, out_.size());
                },
                [this] {
                    const auto first = std::min_element(out_.begin(), out_.end(),
                        [](const Out& a, const Out& b) { return a.Due < b.Due; });
                    const Out answered = *first;
                    out_.erase(first);
                    LookupRecord record = dns_.LookUp(answered.Name);
                    record.Seconds = answered.Due - answered.Started;
                    Now = answered.Due;
                    return std::make_pair(answered.Number, record);
                }};
    }

    double Now = 0;
    std::size_t Most = 0;

private:
    struct Out {
        std::size_t Number;
        std::string Name;
        double Started, Due;
    };
    LookupSeam dns_;
    std::map<std::string, double> delays_;
    std::vector<Out> out_;
};

// The doctor's lookups on list (one zone a line) through dns, as a run makes them, at most
// in_flight at once.
DoctorReport Asked(const std::string& list, FakeDns& dns, Flight& flight, int in_flight = 16,
                   const DoctorProgress& progress = {})
{
    DoctorReport report;
    report.Review = ReviewZoneList(list, list);
    AskZones(report, dns.Seam(), flight.Seam(), in_flight, progress);
    return report;
}

DoctorReport Asked(const std::string& list, FakeDns& dns)
{
    Flight flight(dns);
    return Asked(list, dns, flight);
}

// "every.test resolver-rewrites; probe 192.0.2.1; DNS silent": each zone's verdict, the
// probe's answer as the run told it, and whether DNS itself is said to be silent.
std::string Verdicts(const DoctorReport& report)
{
    std::string out;
    for (const ZoneInUse& used : report.Review.Zones)
        out += (out.empty() ? "" : "; ") + used.Zone + " " +
               VerdictName(report.Checks.at(used.Zone).Judged.Result);
    for (const DoctorLookup& made : report.Lookups) {
        if (!made.Probe)
            continue;
        const Answer& probe = made.Lookup.Result;
        out += "; probe " + (probe.Kind == Outcome::kAddresses ? FormatAddresses(probe.Addresses)
                             : probe.Kind == Outcome::kNoAnswer ? "no answer" : "no such name");
    }
    return out + (report.Summary.DnsSilent ? "; DNS silent" : "");
}

TEST(Doctor, EachRunAsksTheDnsServerOfItsTime)
{
    // Two runs in one process, the DNS server's answers changed between (the window's Check
    // again after the user chose another): each run's verdicts are its own answers'.
    const struct {
        const char* label;
        std::string list;
        Answer first_probe, second_probe;
        std::string first, second;
    } cases[] = {
        {"a resolver that answered every name, then one that does not", "every.test\n",
         Addresses({kInvented}), varnok_test::kNoSuchName,
         "every.test resolver-rewrites; probe 192.0.2.1",
         "every.test lists-everything; probe no such name"},
        {"DNS silent, then a DNS server that answers: the silence is the zone's own",
         "silent.test\n", varnok_test::kSilent, varnok_test::kNoSuchName,
         "silent.test no-answer; probe no answer; DNS silent",
         "silent.test no-answer; probe no such name"},
        {"a working list, asked again, asks no probe either time", "bl.test\n",
         varnok_test::kSilent, varnok_test::kSilent, "bl.test ok", "bl.test ok"},
    };
    for (const auto& c : cases) {
        FakeDns first(Server(c.first_probe));
        EXPECT_EQ(Verdicts(Asked(c.list, first)), c.first) << c.label;
        FakeDns second(Server(c.second_probe));
        EXPECT_EQ(Verdicts(Asked(c.list, second)), c.second) << c.label;
    }
}

// Two threads meet here: each waits until both have come, or a few seconds have passed, so
// that a run that never comes cannot hang the test.
class Meeting {
public:
    void Meet()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ++come_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(5), [this] { return come_ >= 2; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int come_ = 0;
};

TEST(Doctor, TwoRunsAtOnceEachFollowTheirOwnDnsServer)
{
    // The window starts a check while a cancelled one still runs: the two meet at their
    // probes, and neither sees the other's answers.
    Meeting probes;
    auto meet_at_probe = [&](const std::string& name) {
        if (name == kInvalidName)
            probes.Meet();
    };
    FakeDns inventing(Server(Addresses({kInvented})));
    FakeDns honest(Server(varnok_test::kNoSuchName));
    inventing.BeforeLookup = honest.BeforeLookup = meet_at_probe;
    const std::string list = "bl.test\nevery.test\n";
    DoctorReport one, other;
    std::thread first([&] { one = Asked(list, inventing); });
    std::thread second([&] { other = Asked(list, honest); });
    first.join();
    second.join();
    EXPECT_EQ(Verdicts(one), "bl.test ok; every.test resolver-rewrites; probe 192.0.2.1");
    EXPECT_EQ(Verdicts(other), "bl.test ok; every.test lists-everything; probe no such name");
}

TEST(Doctor, AsksTheZonesAtOnce)
{
    // Eleven zones, two of them silent (a time-out is 1 s here), as a user's list had them;
    // the verdicts and the lookups' order must be those of the zones asked one after another.
    std::map<std::string, Answer> answers = Server(varnok_test::kNoSuchName);
    std::map<std::string, double> delays;
    std::string list, want_verdicts, want_told;
    for (int i = 1; i <= 11; ++i) {
        const std::string zone = (i == 3 || i == 8 ? "silent" : "bl") + std::to_string(i) + ".test";
        list += zone + "\n";
        const bool silent = i == 3 || i == 8;
        answers["2.0.0.127." + zone] = silent ? varnok_test::kSilent : Addresses({kListed});
        answers["1.0.0.127." + zone] = silent ? varnok_test::kSilent : varnok_test::kNoSuchName;
        for (const char* entry : {"2.0.0.127.", "1.0.0.127."}) {
            delays[entry + zone] = silent ? 1.0 : 0.05 * (12 - i);   // the last zones first
            want_told += std::string(want_told.empty() ? "" : " ") + entry + zone;
        }
        want_verdicts += (want_verdicts.empty() ? "" : "; ") + zone + (silent ? " no-answer" : " ok");
    }
    const struct {
        const char* label;
        int in_flight;
        std::size_t most;               // lookups in flight at once, at the most
        double seconds;                 // until the last answer
        bool silent_last;               // the silent zones' verdicts told after the others'
    } cases[] = {
        {"the dry run's bound: every name at once, one time-out in all", 16, 16, 1.0, true},
        {"a bound of 4: never more than 4 in flight", 4, 4, 2.6, false},
        {"one at a time, as the plug-in asks: a time-out a lookup of a silent zone", 1, 1, 9.3,
         false},
    };
    for (const auto& c : cases) {
        FakeDns dns(answers);
        Flight flight(dns, delays);
        std::vector<std::string> judged;
        DoctorProgress progress;
        progress.Judged = [&](const std::string& zone, const ZoneCheck&) { judged.push_back(zone); };
        std::string told;
        progress.Asked = [&](const DoctorLookup& made) {
            told += (told.empty() ? "" : " ") + made.Lookup.QueryName;
        };
        const DoctorReport report = Asked(list, dns, flight, c.in_flight, progress);
        EXPECT_EQ(Verdicts(report), want_verdicts) << c.label;
        EXPECT_EQ(told, want_told) << c.label << ": the lookups in the zones' order";
        EXPECT_LE(flight.Most, c.most) << c.label;
        EXPECT_GE(flight.Most, std::min<std::size_t>(c.most, 22)) << c.label;
        EXPECT_NEAR(flight.Now, c.seconds, 0.001) << c.label;
        ASSERT_EQ(judged.size(), 11u) << c.label << ": each zone told once";
        const bool silent_last = judged[9].rfind("silent", 0) == 0 &&
                                 judged[10].rfind("silent", 0) == 0;
        EXPECT_EQ(silent_last, c.silent_last) << c.label;
        EXPECT_EQ(report.Checks.at("silent3.test").Slowest, 1.0) << c.label;
    }
}

}  // namespace
