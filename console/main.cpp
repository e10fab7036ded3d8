// varnok-try: the user's dry run of varnok.dll on saved messages, and the doctor of its zone
// list and of the DNS server the lists are asked through.
//
// The dry run loads a copy of the DLL, in a temporary folder with a copy of its zone list, so
// that the varnok.log a running mail client writes is never emptied. The copy is loaded in a
// second run of this program, which ends before the folder is removed: the plug-in never
// closes its log, and an open file cannot be deleted. Everything said is in plain words for a
// person, in Windows' display language (Japanese or English; --lang chooses); the lines
// "zone <name>: <verdict>" and the header lines are read by scripts too, and are the same in
// both. Started in a console of its own (a double-click, files dropped on it), it waits for
// Enter before that console closes. This file reads the command line and runs the job it
// asks for; each job has a file of its own beside it, and what needs no Windows lives in the
// portable files.
#include <windows.h>

#include <string>
#include <vector>

#include "console/address_lines.h"
#include "console/compare_lines.h"
#include "console/doctor_lines.h"
#include "console/dry_run_lines.h"
#include "console/options.h"
#include "console/watch_lines.h"
#include "console/say.h"
#include "engine/findings/address_query.h"
#include "engine/jobs/dry_run.h"
#include "engine/windows/files.h"
#include "engine/windows/input_file.h"
#include "engine/windows/text_codes.h"

using namespace varnok_engine;
using namespace varnok_console;

static const char kProgramName[] = "varnok-try";
static const char kProgramVersion[] = VARNOK_TRY_VERSION;     // from project(VERSION)

static int UsageError(const Said& error)
{
    Say(error);
    Say(Text::kUsageHint);
    return 2;
}

template <std::size_t N> static int UsageError(NamedText<N> error, const ArgumentsFor<N>& arguments)
{
    return UsageError(Said(error, arguments));
}

// The language of the run: --lang, else Windows' display language. Where the output's code
// page cannot hold Japanese (output sent to a file in code page 437, say), one English line
// says so and the run goes on in English.
static Language ChooseLanguage(LanguageChoice choice)
{
    Language language = LanguageOf(choice);
    const UINT code_page = OutputCodePage();
    if (language == Language::kJapanese && code_page != 0 &&
        !CodePageHolds(code_page, Template(Language::kJapanese, Text::kHelp))) {
        Say(Message(Language::kEnglish, Text::kNoJapaneseInCodePage,
                    {std::to_string(code_page)}));
        language = Language::kEnglish;
    }
    return language;
}

// IsLoneZoneList: whether input names one file (no folder, no wildcard) that is a zone list.
static bool IsLoneZoneList(const std::string& input)
{
    if (input.find_first_of("*?") != std::string::npos || !Exists(input) || IsFolder(input))
        return false;
    DWORD error = 0;
    return ExamineInput(input, error) == InputKind::kZoneList && error == 0;
}

static int Run(const std::vector<std::string>& arguments, Options& options)
{
    const Parsed parsed = ParseArguments(arguments, options);
    // The version line has no words of either language, so no note on the code page.
    if (parsed.Outcome == Parsed::kVersion) {
        Say(std::string(kProgramName) + " " + kProgramVersion);
        return 0;
    }
    CurrentLanguage = ChooseLanguage(options.Lang);
    if (parsed.Outcome == Parsed::kHelp) {
        Say(Text::kHelp);
        return 0;
    }
    if (parsed.Outcome == Parsed::kUsageError)
        return UsageError(Said(parsed.Error, parsed.Arguments));
    if (parsed.Outcome == Parsed::kNoArguments) {
        // A double-click: the zone doctor on the list beside the plug-in is what is wanted.
        if (!ConsoleIsOwn())
            return UsageError(Text::kUsageNoJob, {});
        options.Zones = true;
    }

    // The watch finds the plug-in the mail client uses on its own.
    if (options.Watch)
        return options.History ? ConsoleWatchHistory(options) : ConsoleWatch(options);

    std::string dll = FullPath(!options.Dll.empty() ? options.Dll
                                                    : PlugInInFolder(FolderOf(ThisProgram())));
    if (IsFolder(dll))
        dll = PlugInInFolder(dll);
    if (options.Zones)
        return ConsoleDoctor(options, dll);
    if (!options.Good.empty())
        return ConsoleCompare(options, dll);
    // An argument that is an IPv4 address and no file of that name asks for the address check;
    // one that looks like an address and is none is told what it is.
    std::vector<std::string> messages;
    for (const std::string& input : options.Inputs) {
        const ArgumentReading reading =
            Exists(input) ? ArgumentReading() : ReadArgument(input);
        if (reading.Form == ArgumentForm::kNotAddress) {
            messages.push_back(input);
        } else if (IsTaken(reading.Form)) {
            // As typed (leading zeros kept), unless brackets or a dot were taken off.
            const AddressArgument address = {reading.Written, reading.Numbers};
            if (reading.Form != ArgumentForm::kAddress)
                Say(Text::kArgumentTaken, {input, address.Written});
            options.Addresses.push_back(address);
        } else {
            const Said refusal = ArgumentRefusal(input, reading);
            return UsageError(refusal);
        }
    }
    options.Inputs = messages;
    if (!options.Addresses.empty() && !options.Inputs.empty())
        return UsageError(Text::kUsageAddressesAndMessages, {});
    if (!options.Addresses.empty() && (options.Summary || !options.Csv.empty()))
        return UsageError(Text::kUsageDryRunOnly, {options.Summary ? "--summary" : "--csv"});
    if (!options.Addresses.empty())
        return ConsoleAddressCheck(options, dll);
    // A zone list dropped on the program, or named as the one message, is what the user
    // wants checked: the doctor on that file. Among messages it is said and left out.
    if (options.Inputs.size() == 1 && IsLoneZoneList(options.Inputs[0])) {
        Say(Text::kInputZoneListChecked, {options.Inputs[0]});
        options.Zones = true;
        options.ZoneFile = options.Inputs[0];
        options.ZoneNames.clear();
        options.Inputs.clear();
        return ConsoleDoctor(options, dll);
    }
    return RunDry(options, dll);
}

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8(argv[i]));
    // A dry run's second run, which loads the copy, says nothing: it hands what it finds to
    // the first run. It shares the first one's console, which stays open: it never waits.
    if (!arguments.empty() && arguments[0] == kRunCopyOption)
        return RunCopy(arguments);
    Options options;
    const int status = Run(arguments, options);
    if (ConsoleIsOwn())
        WaitForEnter();
    return status;
}
