// What the command line asked of varnok-try, as its jobs read it.
#pragma once

#include <string>
#include <vector>

namespace varnok_try {

struct Options {
    bool Zones = false;
    std::string ZoneFile;           // empty: the zone list beside the DLL
    std::string Dll;                // empty: varnok.dll beside this program
    bool Raw = false;
    bool Log = false;
    bool Offline = false;
    std::string RunCopy;            // set in the run that loads the copy
    std::vector<std::string> Inputs;
    std::vector<std::string> ZoneNames;     // --zone NAME, in the order given: these instead of
                                            // the zone list
    std::vector<std::string> Addresses;     // IPv4 addresses to look up in every zone
};

// The option a dry run gives the second run of this program that loads the copy.
constexpr char kRunCopyOption[] = "--run-copy";

}  // namespace varnok_try
