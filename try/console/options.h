// What the command line asked of varnok-try, as its jobs read it, and the reading of the
// command line itself (portable: the arguments are UTF-8 strings, wmain converts them once).
#pragma once

#include <string>
#include <vector>

#include "try/findings/address_query.h"
#include "try/findings/catalog.h"

namespace varnok_try {

enum class LanguageChoice { kWindows, kEnglish, kJapanese };

// The lookups a dry run of several messages asks at once unless --parallel says, and the most
// it lets a run ask.
constexpr int kDefaultParallel = 16;
constexpr int kMostParallel = 64;

struct Options {
    bool Zones = false;
    std::string ZoneFile;               // empty: the zone list beside the DLL
    std::vector<std::string> ZoneNames; // --zone NAME, in the order given: instead of the list
    std::string Dll;                    // empty: varnok.dll beside this program
    bool Raw = false;
    bool Log = false;
    bool Offline = false;
    bool Summary = false;               // --summary: a line a message, then the totals
    std::string Csv;                    // --csv FILE: the dry run as a table, into FILE
    LanguageChoice Lang = LanguageChoice::kWindows;
    int Parallel = kDefaultParallel;    // --parallel N: the lookups a run of several asks at once
    std::string RunCopy;                // set in the run that loads the copy
    std::vector<std::string> Inputs;    // messages: files, folders, wildcards
    std::vector<AddressArgument> Addresses;   // to look up (main moves them here)
};


// The option a dry run gives the second run of this program that loads the copy.
constexpr char kRunCopyOption[] = "--run-copy";

// What reading the command line came to.
struct Parsed {
    enum Kind { kRun, kHelp, kVersion, kNoArguments, kUsageError } Outcome = kRun;
    Text Error = Text::kUsageNoJob;     // kUsageError: what was wrong, said with Arguments
    std::vector<std::string> Arguments;
};

// ParseArguments: the arguments after the program's name into options. Options may stand
// anywhere before a "--"; "--zones" takes as its zone list only the argument right after it,
// when that is no option. An option that takes a value takes it after "=" too ("--zone=NAME",
// "--zones=FILE"). A request for the help, then one for the version, wins over
// everything else on the line.
Parsed ParseArguments(const std::vector<std::string>& arguments, Options& options);

// IsHelpRequest: the ways a person asks for the help: --help, /?, -?, -h, /h, /help.
bool IsHelpRequest(const std::string& argument);

}  // namespace varnok_try
