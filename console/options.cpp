// The reading of varnok-try's command line.
#include "console/options.h"

#include <cctype>
#include <cstddef>
#include <utility>

namespace varnok_console {

using namespace varnok_engine;

static std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsHelpRequest(const std::string& argument)
{
    const std::string word = Lowered(argument);
    return word == "--help" || word == "/?" || word == "-?" || word == "-h" || word == "/h" ||
           word == "/help";
}

// An argument that starts an option: it then never serves as --zones' file.
static bool IsOption(const std::string& argument)
{
    return argument.compare(0, 2, "--") == 0 || IsHelpRequest(argument);
}

template <std::size_t N>
static Parsed Refused(NamedText<N> error, const ArgumentsFor<N>& arguments = {})
{
    Parsed parsed;
    parsed.Outcome = Parsed::kUsageError;
    parsed.Error = error;
    parsed.Arguments = arguments.Values;
    return parsed;
}

// KeepFirst: mistake, unless an earlier one is kept already; the first is the one said.
static void KeepFirst(Parsed& kept, Parsed mistake)
{
    if (kept.Outcome == Parsed::kRun)
        kept = std::move(mistake);
}

static bool WantsValue(const std::string& argument)
{
    return argument == "--dll" || argument == "--zone" || argument == "--lang" ||
           argument == "--parallel" || argument == "--csv" || argument == "--good" ||
           argument == "--spam";
}

// TakeParallel: --parallel's count, a whole number from 1 to kMostParallel, into options.
static void TakeParallel(const std::string& value, Options& options, Parsed& mistake)
{
    int count = 0;
    for (const char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || count > kMostParallel) {
            count = 0;
            break;
        }
        count = count * 10 + (c - '0');
    }
    if (count < 1 || count > kMostParallel)
        KeepFirst(mistake, Refused(Text::kUsageBadParallel, {value, std::to_string(kMostParallel)}));
    else
        options.Parallel = count;
}

// TakeValue: the value of an option that wants one into options; a --lang that names no
// language the tool speaks is a mistake.
static void TakeValue(const std::string& option, const std::string& value, Options& options,
                      Parsed& mistake)
{
    if (option == "--dll")
        options.Dll = value;
    else if (option == "--zone")
        options.ZoneNames.push_back(value);
    else if (option == "--parallel")
        TakeParallel(value, options, mistake);
    else if (option == "--csv")
        options.Csv = value;
    else if (option == "--good")
        options.Good.push_back(value);
    else if (option == "--spam")
        options.Spam.push_back(value);
    else if (Lowered(value) == "ja")
        options.Lang = LanguageChoice::kJapanese;
    else if (Lowered(value) == "en")
        options.Lang = LanguageChoice::kEnglish;
    else
        KeepFirst(mistake, Refused(Text::kUsageBadLanguage, {value}));
}

// Mismatched: what the options, each right on its own, ask that cannot be done together;
// kRun when nothing.
static Parsed Mismatched(const Options& options)
{
    if (options.History && !options.Watch)
        return Refused(Text::kUsageHistoryWithWatch);
    if (options.Watch) {
        // The watch checks what the mail client reads, nothing named in its place.
        const char* other = options.Zones ? "--zones" : !options.ZoneNames.empty() ? "--zone"
                            : options.Offline ? "--offline" : options.Summary ? "--summary"
                            : !options.Csv.empty() ? "--csv" : !options.Good.empty() ? "--good"
                            : !options.Spam.empty() ? "--spam" : nullptr;
        if (other)
            return Refused(Text::kUsageWatchAlone, {other});
        if (!options.Inputs.empty())
            return Refused(Text::kUsageWatchAlone, {options.Inputs[0]});
        return Parsed();
    }
    if (options.Zones && !options.ZoneFile.empty() && !options.Inputs.empty())
        return Refused(Text::kUsageZonesFileWithMessages, {options.ZoneFile, options.Inputs[0]});
    if (options.Zones && !options.Inputs.empty())
        return Refused(Text::kUsageZonesWithMessages, {options.Inputs[0]});
    if (options.Zones && !options.ZoneFile.empty() && !options.ZoneNames.empty())
        return Refused(Text::kUsageZonesFileAndNames, {options.ZoneFile});
    if (options.Zones && (options.Summary || !options.Csv.empty()))
        return Refused(Text::kUsageDryRunOnly, {options.Summary ? "--summary" : "--csv"});
    if (options.Offline && !options.Zones)
        return Refused(Text::kUsageOfflineAlone);
    const bool compare = !options.Good.empty() || !options.Spam.empty();
    if (compare && options.Zones)
        return Refused(Text::kUsageDryRunOnly, {options.Good.empty() ? "--spam" : "--good"});
    if (compare && (options.Good.empty() || options.Spam.empty()))
        return Refused(Text::kUsageCompareBoth);
    if (compare && !options.Inputs.empty())
        return Refused(Text::kUsageCompareAlone, {options.Inputs[0]});
    if (compare)
        return Parsed();
    if (!options.Zones && options.Inputs.empty())
        return Refused(Text::kUsageNoJob);
    return Parsed();
}

// SplitAtEquals: "--zone=NAME" into "--zone" and "NAME", as many tools take an option's value;
// false for anything else (an argument with no "=", or one that is no option).
static bool SplitAtEquals(const std::string& argument, std::string& option, std::string& value)
{
    const std::size_t equals = argument.find('=');
    if (argument.compare(0, 2, "--") != 0 || equals == std::string::npos)
        return false;
    option = argument.substr(0, equals);
    value = argument.substr(equals + 1);
    return true;
}

Parsed ParseArguments(const std::vector<std::string>& arguments, Options& options)
{
    if (arguments.empty()) {
        Parsed parsed;
        parsed.Outcome = Parsed::kNoArguments;
        return parsed;
    }
    bool options_end = false;
    bool wants_zone_file = false;   // --zones was given, and no list after it yet
    bool help = false;
    bool version = false;
    Parsed mistake;                 // the first mistake; a request for the help wins over it
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string option, value;
        if (options_end || !IsOption(argument)) {
            // The first file after --zones and any options after it is its list.
            if (wants_zone_file && !options_end && options.ZoneFile.empty())
                options.ZoneFile = argument;
            else
                options.Inputs.push_back(argument);
            wants_zone_file = false;
        } else if (SplitAtEquals(argument, option, value) &&
                   (option == "--zones" || WantsValue(option))) {
            if (value.empty()) {
                KeepFirst(mistake, Refused(Text::kUsageWantsValue, {option}));
            } else if (option == "--zones") {
                options.Zones = true;
                options.ZoneFile = value;
            } else {
                TakeValue(option, value, options, mistake);
            }
        } else if (argument == "--") {
            options_end = true;
        } else if (IsHelpRequest(argument)) {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--zones") {
            // Only a file after it is the zone list: "MESSAGE --zones" must never read the
            // message as one. An option between them is an option ("--zones --offline FILE").
            options.Zones = true;
            wants_zone_file = true;
        } else if (argument == "--raw") {
            options.Raw = true;
        } else if (argument == "--log") {
            options.Log = true;
        } else if (argument == "--offline") {
            options.Offline = true;
        } else if (argument == "--summary") {
            options.Summary = true;
        } else if (argument == "--watch") {
            options.Watch = true;
        } else if (argument == "--history") {
            options.History = true;
        } else if (WantsValue(argument)) {
            if (i + 1 == arguments.size()) {
                KeepFirst(mistake, Refused(Text::kUsageWantsValue, {argument}));
                break;
            }
            TakeValue(argument, arguments[++i], options, mistake);
        } else {
            KeepFirst(mistake, Refused(Text::kUsageUnknownOption, {argument}));
        }
    }
    if (help || version) {
        Parsed parsed;
        parsed.Outcome = help ? Parsed::kHelp : Parsed::kVersion;
        return parsed;
    }
    if (mistake.Outcome != Parsed::kRun)
        return mistake;
    return Mismatched(options);
}

}  // namespace varnok_console
