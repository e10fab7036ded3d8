// varnok-try's command line: what each way of typing it comes to.
#include "console/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using varnok_engine::LanguageChoice;
using varnok_engine::Options;
using varnok_console::Parsed;
using varnok_console::ParseArguments;
using varnok_engine::Text;

// What a command line came to, written out so that a failure shows it whole.
std::string Outcome(const std::vector<std::string>& arguments)
{
    Options options;
    const Parsed parsed = ParseArguments(arguments, options);
    switch (parsed.Outcome) {
    case Parsed::kHelp:
        return "help";
    case Parsed::kVersion:
        return "version";
    case Parsed::kNoArguments:
        return "no arguments";
    case Parsed::kUsageError: {
        std::string said = "error " + std::to_string(static_cast<int>(Text::Id(parsed.Error)));
        for (const std::string& argument : parsed.Arguments)
            said += " [" + argument + "]";
        return said;
    }
    case Parsed::kRun:
        break;
    }
    std::string said = options.Watch    ? std::string(options.History ? "watch history" : "watch")
                       : options.Zones ? "zones[" + options.ZoneFile + "]"
                                       : "dry";
    for (const std::string& input : options.Inputs)
        said += " " + input;
    for (const std::string& zone : options.ZoneNames)
        said += " zone=" + zone;
    if (!options.Dll.empty())
        said += " dll=" + options.Dll;
    if (options.Lang != LanguageChoice::kWindows)
        said += options.Lang == LanguageChoice::kJapanese ? " ja" : " en";
    if (options.Offline)
        said += " offline";
    if (options.Raw)
        said += " raw";
    if (options.Log)
        said += " log";
    if (options.Parallel != varnok_engine::kDefaultParallel)
        said += " parallel=" + std::to_string(options.Parallel);
    if (options.Summary)
        said += " summary";
    if (!options.Csv.empty())
        said += " csv=" + options.Csv;
    return said;
}

std::string Error(Text text, const std::string& argument = "")
{
    return "error " + std::to_string(static_cast<int>(Text::Id(text))) +
           (argument.empty() ? "" : " [" + argument + "]");
}

TEST(CommandLine, EachWayOfTypingIt)
{
    struct Case {
        const char* Label;
        std::vector<std::string> Arguments;
        std::string Want;
    };
    const Case cases[] = {
        {"nothing", {}, "no arguments"},
        {"messages", {"a.eml", "mail\\*.eml"}, "dry a.eml mail\\*.eml"},
        {"help, as Windows users type it", {"/?"}, "help"},
        {"help, dash question mark", {"-?"}, "help"},
        {"help, -h", {"-h"}, "help"},
        {"help, /HELP in capitals", {"/HELP"}, "help"},
        {"help wins over a mistake after it", {"--help", "--frobnicate"}, "help"},
        {"the version wins over a mistake before it", {"--frobnicate", "--version"}, "version"},
        {"the version wins over a job", {"m.eml", "--zones", "--version"}, "version"},
        {"the help wins over the version", {"--version", "/?"}, "help"},
        {"after --, --version is a message", {"--", "--version"}, "dry --version"},
        {"the doctor on the list beside the DLL", {"--zones"}, "zones[]"},
        {"the doctor on a named list", {"--zones", "my.rbl"}, "zones[my.rbl]"},
        {"--zones takes the argument after it only", {"--zones", "my.rbl", "--offline"},
         "zones[my.rbl] offline"},
        {"an option after --zones is no zone list", {"--zones", "--offline"}, "zones[] offline"},
        {"an option between --zones and its list", {"--zones", "--offline", "my.rbl"},
         "zones[my.rbl] offline"},
        {"an option's value after --zones is no zone list",
         {"--zones", "--lang", "ja", "my.rbl"}, "zones[my.rbl] ja"},
        {"options, a list, then a message", {"--zones", "--log", "a.rbl", "m.eml"},
         Error(Text::kUsageZonesFileWithMessages, "a.rbl") + " [m.eml]"},
        {"after --, a file is no zone list", {"--zones", "--", "m.eml"},
         Error(Text::kUsageZonesWithMessages, "m.eml")},
        {"a message before --zones is never the zone list", {"test-listed.eml", "--zones"},
         Error(Text::kUsageZonesWithMessages, "test-listed.eml")},
        {"two files after --zones", {"--zones", "a.rbl", "m.eml"},
         Error(Text::kUsageZonesFileWithMessages, "a.rbl") + " [m.eml]"},
        {"--zones=FILE", {"--zones=my.rbl", "--offline"}, "zones[my.rbl] offline"},
        {"--zones=FILE takes nothing after it", {"--zones=my.rbl", "m.eml"},
         Error(Text::kUsageZonesFileWithMessages, "my.rbl") + " [m.eml]"},
        {"--zone=NAME, twice", {"--zone=b.test", "--zone=a,b", "m.eml"},
         "dry m.eml zone=b.test zone=a,b"},
        {"--dll=PATH and --lang=ja", {"--dll=C:\\V=1", "--lang=ja", "m.eml"},
         "dry m.eml dll=C:\\V=1 ja"},
        {"--zone= with nothing after it", {"--zone=", "m.eml"},
         Error(Text::kUsageWantsValue, "--zone")},
        {"--lang= of another language", {"--lang=de", "m.eml"}, Error(Text::kUsageBadLanguage, "de")},
        {"an option that takes no value, with one", {"--raw=yes", "m.eml"},
         Error(Text::kUsageUnknownOption, "--raw=yes")},
        {"after --, --zone=x is a message", {"--", "--zone=x"}, "dry --zone=x"},
        {"zones in order", {"--zone", "b.test", "--zone", "a.test", "m.eml"},
         "dry m.eml zone=b.test zone=a.test"},
        {"--zone with --zones", {"--zones", "--zone", "a.test"}, "zones[] zone=a.test"},
        {"--zone beside a named list", {"--zones", "my.rbl", "--zone", "a.test"},
         Error(Text::kUsageZonesFileAndNames, "my.rbl")},
        {"a folder as the DLL", {"--dll", "C:\\Varnok", "m.eml"}, "dry m.eml dll=C:\\Varnok"},
        {"--dll wants its path", {"m.eml", "--dll"}, Error(Text::kUsageWantsValue, "--dll")},
        {"--lang ja", {"--lang", "ja", "--zones"}, "zones[] ja"},
        {"--lang EN", {"--lang", "EN", "m.eml"}, "dry m.eml en"},
        {"--lang of another language", {"--lang", "de", "m.eml"},
         Error(Text::kUsageBadLanguage, "de")},
        {"--parallel 1: one after another", {"--parallel", "1", "mail"}, "dry mail parallel=1"},
        {"--parallel 64, the most", {"--parallel", "64", "mail"}, "dry mail parallel=64"},
        {"--parallel 0", {"--parallel", "0", "mail"}, Error(Text::kUsageBadParallel, "0") + " [64]"},
        {"--parallel 65", {"--parallel", "65", "mail"}, Error(Text::kUsageBadParallel, "65") + " [64]"},
        {"--parallel of no number", {"--parallel", "8x", "mail"},
         Error(Text::kUsageBadParallel, "8x") + " [64]"},
        {"--parallel of a huge number", {"--parallel", "99999999999999999999", "mail"},
         Error(Text::kUsageBadParallel, "99999999999999999999") + " [64]"},
        {"--parallel without its number", {"mail", "--parallel"},
         Error(Text::kUsageWantsValue, "--parallel")},
        {"--offline alone", {"--offline", "m.eml"}, Error(Text::kUsageOfflineAlone)},
        {"an unknown option", {"--frobnicate", "m.eml"},
         Error(Text::kUsageUnknownOption, "--frobnicate")},
        {"options only", {"--raw", "--log"}, Error(Text::kUsageNoJob)},
        {"a summary and a table", {"--summary", "mail", "--csv", "what-if.csv"},
         "dry mail summary csv=what-if.csv"},
        {"--csv wants its file", {"mail", "--csv"}, Error(Text::kUsageWantsValue, "--csv")},
        {"--summary with the doctor", {"--zones", "--summary"},
         Error(Text::kUsageDryRunOnly, "--summary")},
        {"--csv with the doctor", {"--csv", "t.csv", "--zones"},
         Error(Text::kUsageDryRunOnly, "--csv")},
        {"after --, a name like an option is a message", {"--raw", "--", "--zones", "-h"},
         "dry --zones -h raw"},
        {"the watch of another plug-in", {"--watch", "--dll", "C:\\Mail", "--lang", "ja"},
         "watch dll=C:\\Mail ja"},
        {"the watch's history", {"--history", "--watch"}, "watch history"},
        {"--history alone", {"--history", "--zones"}, Error(Text::kUsageHistoryWithWatch)},
        {"the watch names no list", {"--watch", "--zones", "my.rbl"},
         Error(Text::kUsageWatchAlone, "--zones")},
        {"the watch takes no zone", {"--watch", "--zone", "a.test"},
         Error(Text::kUsageWatchAlone, "--zone")},
        {"the watch takes no message", {"--watch", "m.eml"},
         Error(Text::kUsageWatchAlone, "m.eml")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(c.Arguments), c.Want) << c.Label;
}

}  // namespace
