// Tests of the watch's history and comparison: the file read back as written, every kind of
// damage refused whole, the bound of a year of checks, the file name of a list's history,
// the changes between two checks (a recovery, a zone new to the list), the notice shown once a
// day, and the addresses the plug-in's log says were checked since the last check.
#include "engine/findings/watch_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jobs/watch.h"

using namespace varnok_engine;

namespace {

constexpr Address kPublic = 0x7FFFFFFE;     // 127.255.255.254

WatchHistory TwoWatches()
{
    WatchHistory history;
    history.Watches.push_back({"2027-01-03 09:14:05", {{"bl.test", {Verdict::kOk, 0}}}, {}});
    history.Watches.push_back({"2027-01-04 09:14:07",
                               {{"bl.test", {Verdict::kListsEverything, 0}},
                                {"zen.test", {Verdict::kRefusesResolver, kPublic}}},
                               {"bl.test"}});
    return history;
}

TEST(WatchHistory, ReadsBackWhatItWrites)
{
    const std::string text = HistoryText(TwoWatches());
    EXPECT_EQ(text, "varnok watch history\r\n"
                    "watch 2027-01-03 09:14:05\r\n"
                    "zone bl.test ok\r\n"
                    "watch 2027-01-04 09:14:07\r\n"
                    "zone bl.test lists-everything\r\n"
                    "zone zen.test refuses-resolver 127.255.255.254\r\n"
                    "noticed bl.test\r\n");
    WatchHistory read;
    ASSERT_TRUE(ReadHistoryText(text, read));
    EXPECT_EQ(HistoryText(read), text);
    EXPECT_TRUE(ReadHistoryText("", read)) << "no file yet: an empty history";
    EXPECT_TRUE(read.Watches.empty());
}

TEST(WatchHistory, RefusesDamageWhole)
{
    const std::string good = HistoryText(TwoWatches());
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"another file", "bl.test\r\n"},
        {"the heading alone, with LF", "varnok watch history\n"},
        {"cut in its last line", good.substr(0, good.size() - 3)},
        {"a zone before any watch", "varnok watch history\r\nzone bl.test ok\r\n"},
        {"an unknown verdict", "varnok watch history\r\nwatch 2027-01-03 09:14:05\r\nzone a.test fine\r\n"},
        {"a bad time", "varnok watch history\r\nwatch 2027-1-3 09:14\r\n"},
        {"a bad code", "varnok watch history\r\nwatch 2027-01-03 09:14:05\r\n"
                       "zone a.test refuses-resolver 127.255.255.256\r\n"},
        {"words after the code", "varnok watch history\r\nwatch 2027-01-03 09:14:05\r\n"
                                 "zone a.test refuses-resolver 127.255.255.254 x\r\n"},
        {"a NUL inside", good.substr(0, 30) + std::string(1, '\0') + good.substr(30)},
    };
    for (const auto& c : cases) {
        WatchHistory read = TwoWatches();
        EXPECT_FALSE(ReadHistoryText(c.text, read)) << c.label;
        EXPECT_TRUE(read.Watches.empty()) << c.label;
    }
}

TEST(WatchHistory, KeepsAYearOfChecks)
{
    WatchHistory history;
    for (std::size_t i = 0; i < kWatchesKept + 5; ++i)
        AddWatch(history, {"2027-01-01 00:00:0" + std::to_string(i % 10), {}, {}});
    ASSERT_EQ(history.Watches.size(), kWatchesKept);
    EXPECT_EQ(history.Watches.back().When, "2027-01-01 00:00:0" + std::to_string((kWatchesKept + 4) % 10));
}

TEST(WatchHistory, FileNamePerList)
{
    const std::string a = HistoryFileName("C:\\Mail\\PlugIns\\varnok.rbl");
    EXPECT_EQ(a.substr(0, 17), "watch-varnok-rbl-");
    EXPECT_EQ(a, HistoryFileName("c:\\mail\\plugins\\VARNOK.RBL")) << "Windows ignores case";
    EXPECT_NE(a, HistoryFileName("D:\\Mail\\PlugIns\\varnok.rbl"));
    EXPECT_EQ(HistoryFileName("C:\\メール\\varnok.rbl").find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyz0123456789-."), std::string::npos);
}

TEST(WatchHistory, ChangesSinceTheLastCheck)
{
    const Watch last = {"2027-01-03 09:14:05",
                        {{"a.test", {Verdict::kOk, 0}},
                         {"b.test", {Verdict::kListsEverything, 0}},
                         {"c.test", {Verdict::kRefusesResolver, kPublic}},
                         {"d.test", {Verdict::kOk, 0}}},
                        {}};
    const Watch now = {"2027-01-04 09:14:05",
                       {{"a.test", {Verdict::kListsEverything, 0}},      // went bad
                        {"b.test", {Verdict::kOk, 0}},                   // recovered
                        {"c.test", {Verdict::kRefusesResolver, 0x7FFFFFFF}},  // another code
                        {"d.test", {Verdict::kOk, 0}},                   // the same
                        {"e.test", {Verdict::kOk, 0}},                   // new and fine
                        {"f.test", {Verdict::kNoAnswer, 0}}},            // new and bad
                       {}};
    std::string got;
    for (const VerdictChange& change : ChangesSince(last, now))
        got += change.Zone + ":" + VerdictName(change.Before.Result) + ">" +
               VerdictName(change.Now.Result) + " ";
    EXPECT_EQ(got, "a.test:ok>lists-everything b.test:lists-everything>ok "
                   "c.test:refuses-resolver>refuses-resolver f.test:unchecked>no-answer ");
}

TEST(WatchHistory, BadVerdicts)
{
    std::string bad;
    for (int i = 0; i <= static_cast<int>(Verdict::kUnchecked); ++i)
        if (IsBad(static_cast<Verdict>(i)))
            bad += std::string(VerdictName(static_cast<Verdict>(i))) + " ";
    EXPECT_EQ(bad, "no-test-entry no-answer misspelt-zone refuses-resolver resolver-rewrites "
                   "lists-everything allow-list ");
}

TEST(Watch, NoticesABadZoneOnceADay)
{
    const WatchHistory history = TwoWatches();     // bl.test noticed on 2027-01-04
    const struct {
        const char* label;
        std::string when;
        std::vector<std::string> noticed;
    } cases[] = {
        {"the same day, at logon", "2027-01-04 18:00:00", {"zen.test"}},
        {"the next day", "2027-01-05 09:00:00", {"bl.test", "zen.test"}},
    };
    for (const auto& c : cases) {
        WatchReport report;
        report.Now = history.Watches.back();
        report.Now.When = c.when;
        CompareWithLast(report, history, true);
        EXPECT_EQ(report.Now.Noticed, c.noticed) << c.label;
        EXPECT_EQ(report.Bad.size(), 2u) << c.label;
        CompareWithLast(report, history, false);
        EXPECT_TRUE(report.Now.Noticed.empty()) << c.label << ": the console notices nothing";
    }
}

TEST(Watch, ChecksInTheLogSinceTheLastCheck)
{
    const std::vector<std::string> log = {
        "2027/01/03 09:00:00 RBL: bl.test",
        "2027/01/03 09:14:05 check: 192.0.2.1",     // the same second as the check: before it
        "2027/01/03 09:14:06 check: 192.0.2.2",
        "2027/01/04 08:00:00 check: 192.0.2.3",
        "check: 192.0.2.4",                         // no stamp: no entry
        "2027/01/04 08:00:01 note",
    };
    EXPECT_EQ(ChecksSince(log, "2027-01-03 09:14:05"), 2);
    EXPECT_EQ(ChecksSince(log, ""), 3) << "the first check counts the whole log";
}

}  // namespace
