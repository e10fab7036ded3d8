// varnok-try: the user's dry run of varnok.dll on saved messages, and the doctor of its zone
// list and of the resolver the lists are asked through.
//
// The dry run loads a copy of the DLL, in a temporary folder with a copy of its zone list, so
// that the varnok.log a running mail client writes is never emptied. The copy is loaded in a
// second run of this program, which ends before the folder is removed: the plug-in never
// closes its log, and an open file cannot be deleted. Everything said is in plain words for a
// person; the lines "zone <name>: <verdict>" and the header lines are also read by scripts.
// This file reads the command line and runs the job it asks for; each job has a file of its
// own beside it, and what needs no Windows lives in the portable files.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "try/address_check.h"
#include "try/address_query.h"
#include "try/doctor.h"
#include "try/dry_run.h"
#include "try/files.h"
#include "try/options.h"
#include "try/say.h"

using namespace varnok_try;

static const char kHelp[] =
    "varnok-try: try varnok.dll on saved messages before you install it, and check\n"
    "your zone list and the resolver the lists are asked through.\n"
    "\n"
    "  varnok-try MESSAGE...      what the plug-in adds to each message, and why\n"
    "  varnok-try --zones [FILE]  check each line of the zone list (default: the\n"
    "                             varnok.rbl beside varnok.dll), then ask each list\n"
    "                             whether it answers honestly through your resolver\n"
    "\n"
    "A MESSAGE is a message saved with its full header, a folder (each file in it)\n"
    "or a name with * or ?. The plug-in runs from a copy in a temporary folder, so\n"
    "the mail client's own varnok.log is left alone.\n"
    "\n"
    "  varnok-try ADDRESS         look an IPv4 address up in every zone\n"
    "  --zone NAME  this zone instead of the zone list (give it once or more)\n"
    "  --dll PATH   the varnok.dll to try (default: the one beside varnok-try.exe)\n"
    "  --raw        pass messages as they are; without it, a file whose lines end in\n"
    "               LF alone is passed with CR LF, as the mail client hands it over\n"
    "  --log        also show the log the plug-in wrote\n"
    "  --offline    with --zones: read the list only, ask no list anything\n"
    "  --help       show this text\n"
    "\n"
    "Both make real DNS lookups through your resolver, as the plug-in does.\n"
    "Exit status: 0 all is well; 1 something needs your attention (said above);\n"
    "2 the command was not understood.\n";


static int UsageError(const std::string& what)
{
    Say(Text::kUsageError, {what});
    Say(Text::kUsageHint);
    return 2;
}

// Returns -1 when the options are good, else the exit status to end with at once. Options
// may stand anywhere before a "--"; with --zones, the one other argument is the zone list.
static int ParseOptions(int argc, char** argv, Options& options)
{
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options_end || argument.compare(0, 2, "--") != 0) {
            options.Inputs.push_back(argument);
        } else if (argument == "--") {
            options_end = true;
        } else if (argument == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (argument == "--zones") {
            options.Zones = true;
        } else if (argument == "--raw") {
            options.Raw = true;
        } else if (argument == "--log") {
            options.Log = true;
        } else if (argument == "--offline") {
            options.Offline = true;
        } else if (argument == "--zone") {
            if (i + 1 == argc)
                return UsageError("--zone wants a zone's name after it");
            options.ZoneNames.push_back(argv[++i]);
        } else if (argument == "--dll" || argument == kRunCopyOption) {
            if (i + 1 == argc)
                return UsageError(argument + " wants a path after it");
            (argument == "--dll" ? options.Dll : options.RunCopy) = argv[++i];
        } else {
            return UsageError("unknown option " + argument);
        }
    }
    if (options.Zones) {
        if (options.Inputs.size() > 1)
            return UsageError("--zones takes one zone list; messages go without it");
        if (!options.Inputs.empty())
            options.ZoneFile = options.Inputs[0];
        options.Inputs.clear();
    }
    // An IPv4 address that names no file is the address check's.
    std::vector<std::string> messages;
    for (const std::string& input : options.Inputs) {
        int numbers[4];
        if (options.RunCopy.empty() && varnok_tools::ParseAddressArgument(input, numbers) &&
            !Exists(input))
            options.Addresses.push_back(input);
        else
            messages.push_back(input);
    }
    options.Inputs = messages;
    if (!options.Addresses.empty() && !options.Inputs.empty())
        return UsageError("give IPv4 addresses or messages, not both");
    if (options.Offline && !options.Zones)
        return UsageError("--offline goes with --zones");
    if (!options.Zones && options.Inputs.empty() && options.Addresses.empty())
        return UsageError("name the messages to try, or give --zones");
    return -1;
}

int main(int argc, char** argv)
{
    Options options;
    const int status = ParseOptions(argc, argv, options);
    if (status >= 0)
        return status;
    if (!options.RunCopy.empty())
        return RunCopy(options);
    const std::string dll = FullPath(!options.Dll.empty() ? options.Dll
                                                          : FolderOf(ThisProgram()) + "varnok.dll");
    if (!options.Addresses.empty())
        return RunAddressCheck(options, dll);
    return options.Zones ? RunZones(options, dll) : RunDry(options, dll);
}
