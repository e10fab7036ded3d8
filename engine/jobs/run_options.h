// What a run of varnok-try asks of its jobs, as plain data: which job, its zone list, its
// plug-in, its messages or addresses, and how. The console fills it from the command line
// (console/options.h); another face fills it as it likes. Portable, but for the language
// Windows speaks (run_options.cpp).
#pragma once

#include <string>
#include <vector>

#include "engine/findings/address_query.h"
#include "engine/findings/catalog.h"

namespace varnok_engine {

enum class LanguageChoice { kWindows, kEnglish, kJapanese };

// LanguageOf: the language a run speaks: the one chosen, else Windows' display language
// (Japanese on a Japanese Windows, English on any other).
Language LanguageOf(LanguageChoice choice);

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
    std::vector<std::string> Inputs;    // messages: files, folders, wildcards
    std::vector<std::string> Good;      // --good PATH: the user's good mail, to compare
    std::vector<std::string> Spam;      // --spam PATH: their spam, with the good mail
    std::vector<AddressArgument> Addresses;   // to look up (main moves them here)
    bool Watch = false;                 // --watch: the list the mail client uses, against
                                        // its last check
    bool History = false;               // --history, with --watch: the checks kept
};

}  // namespace varnok_engine
