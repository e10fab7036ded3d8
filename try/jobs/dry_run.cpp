// The dry run.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "try/jobs/dry_run.h"

#include <algorithm>
#include <map>
#include <vector>

#include "contract/contract.h"
#include "client_side/block_lines.h"
#include "client_side/plugin_calls.h"
#include "try/findings/address_ranges.h"
#include "try/jobs/doctor.h"
#include "try/windows/files.h"
#include "try/windows/lookups.h"
#include "try/findings/message_text.h"
#include "try/findings/module_file.h"
#include "try/console/say.h"
#include "try/windows/text_codes.h"
#include "try/findings/verdicts.h"
#include "try/findings/zone_list_review.h"

namespace varnok_try {

using namespace varnok_client_side;

constexpr DWORD kModuleHead = 4096;         // bytes enough for the PE header

// What one zone did to the messages of a run.
struct ZoneTally {
    int Flagged = 0;            // messages with a hit in the zone
    int ByListing = 0;          // of those, messages with a hit that is a listing
};

// What a run of several messages adds up to, for its totals.
struct RunTally {
    int Messages = 0;
    int Flagged = 0;
    long long Lookups = 0;
    double Seconds = 0;
    bool RangesSaid = false;    // the marks of private addresses explained once a run
    std::vector<std::string> ZoneOrder;
    std::map<std::string, ZoneTally> Zones;
};

// The lines of the copy's log, each without its CR LF.
static std::vector<std::string> LogLines(const std::string& log_path)
{
    std::string log;
    const DWORD error = ReadFileBytes(log_path, log);
    if (error)
        Say(Text::kCannotReadCopyLog, {log_path, ErrorText(error)});
    return BlockLines(log.c_str());
}

// The plug-in's load, said so that a person knows what to do. A DLL that lacks a callback is
// refused here: the mail client would call it.
static bool LoadCopy(const std::string& copy, PlugIn& plugin)
{
    const std::string name = NameOf(copy);
    const DWORD error = LoadPlugIn(AnsiPath(copy).c_str(), plugin);
    if (error == ERROR_DLL_INIT_FAILED) {
        Say(Text::kPlugInHostCheckFailed, {name, ErrorText(error)});
        Say(Text::kPlugInWantsAnotherHost);
        return false;
    }
    if (error) {
        Say(Text::kPlugInNotLoaded, {name, ErrorText(error)});
        return false;
    }
    std::string missing;
    for (const char* callback : MissingCallbacks(plugin))
        missing += (missing.empty() ? "" : ", ") + std::string(callback);
    if (!missing.empty()) {
        Say(Text::kPlugInLacksCallbacks, {name, missing});
        FreeLibrary(plugin.Module);     // refused all the same: nothing to say if this fails
        return false;
    }
    return true;
}

// What BKC_OnBeforeFilter handed back, against what the mail client relies on: one line for
// each break, and the advice once. Returns whether it kept the contract.
static bool SayContractBreaks(int action, int result, const char* block, int removed)
{
    bool kept = true;
    if (!RemovedItsArguments(kOnBeforeFilter, removed)) {
        Say(Text::kContractStack,
            {std::to_string(removed), std::to_string(ArgumentBytes(kOnBeforeFilter))});
        kept = false;
    }
    if (action != varnok::kActionAddToHeader) {
        Say(Text::kContractActionCode,
            {std::to_string(action), std::to_string(varnok::kActionAddToHeader)});
        kept = false;
    }
    if (result != 1) {
        Say(Text::kContractResult, {std::to_string(result)});
        kept = false;
    }
    if (!block) {
        Say(Text::kContractNoText);
        kept = false;
    }
    if (!kept)
        Say(Text::kContractAdvice);
    return kept;
}

// The answer line after a hit: the name looked up again, what the answer means, and the
// list's own reason under a listing. The .invalid name and a zone's 1.0.0.127 are asked only
// when an answer needs them, each once a run. Returns whether the hit is a listing.
static bool SayAnswer(const std::string& name)
{
    const Explained explained = ExplainLookup(name);
    const LookupResult& answer = explained.Lookup;
    // The plug-in's lookup of this name answered: no answer now is a change since.
    std::string text = explained.Text;
    if (explained.Meaning == Meaning::kNotListed)
        text = Message(CurrentLanguage, Text::kMeaningGoneSince);
    else if (explained.Meaning == Meaning::kNoAnswer)
        text = Message(CurrentLanguage, Text::kMeaningNoAnswerSince);
    if (answer.TimedOut())
        Say(Text::kAnswerLineTimedOut, {FormatSeconds(answer.Seconds), text});
    else if (answer.Result.Addresses.empty())
        Say(Text::kAnswerLineNone, {text});
    else
        Say(Text::kAnswerLine, {FormatAddresses(answer.Result.Addresses), text});
    if (!explained.Reason.Text.empty())
        Say(Text::kReasonLine, {explained.Reason.Text});
    return IsListing(explained.Meaning);
}

// The addresses checked, each marked when it lies in a range no public list lists, and the
// number of lookups the plug-in makes for them.
static void SayAddressesChecked(const std::string& text, int zones, long long& lookups,
                                RunTally& tally)
{
    std::string checked;
    bool marked = false;
    lookups = 0;
    for (const CheckedAddress& address : CheckedAddresses(text.c_str())) {
        lookups += static_cast<long long>(address.Count) * zones;
        const AddressRange range = RangeOf(address.Value);
        const std::string times = std::to_string(address.Count);
        std::string said;
        if (range == AddressRange::kPublic)
            said = address.Count == 1 ? address.Token
                                      : Message(CurrentLanguage, Text::kAddressTimes,
                                                {address.Token, times});
        else
            said = Message(CurrentLanguage,
                           address.Count == 1 ? Text::kAddressMarked : Text::kAddressMarkedTimes,
                           {address.Token, Message(CurrentLanguage, RangeMark(range)), times});
        marked |= range != AddressRange::kPublic;
        checked += (checked.empty() ? "" : Message(CurrentLanguage, Text::kListSeparator)) + said;
    }
    if (checked.empty())
        Say(Text::kAddressesCheckedNone);
    else
        Say(Text::kAddressesChecked, {checked});
    if (marked && !tally.RangesSaid) {
        Say(Text::kRangesNeverListed);
        tally.RangesSaid = true;
    }
}

// SayHeaderEnd: where the plug-in's reading of the header ends.
static void SayHeaderEnd(const std::string& text)
{
    const HeaderEnd end = FindHeaderEnd(text);
    if (end.Kind == HeaderEndKind::kEmptyLine)
        Say(Text::kHeaderEndsAtEmptyLine, {std::to_string(end.Line)});
    else if (end.Kind == HeaderEndKind::kNul)
        Say(Text::kHeaderEndsAtNul, {std::to_string(end.Line)});
    else
        Say(Text::kHeaderHasNoEnd);
}

// SayBlock: the lines the plug-in added, each hit's answer under it, and the message counted
// for its zones in the tally. Returns whether every hit is a listing.
static bool SayBlock(const char* block, RunTally& tally)
{
    bool all_listings = true;
    std::map<std::string, bool> zones_hit;      // zone, whether a hit in it is a listing
    Winsock winsock;
    if (winsock.Error()) {
        SayWinsockFailed(winsock.Error());      // the hits are shown without their answers
        all_listings = false;
    }
    for (const std::string& line : BlockLines(block)) {
        Say(line);
        constexpr auto& kHit = varnok::kHitLine;
        if (!winsock.Error() && line.compare(0, sizeof kHit - 1, kHit) == 0) {
            const std::string name = line.substr(sizeof kHit - 1);
            const bool listing = SayAnswer(name);
            zones_hit[ZoneOfQueryName(name)] |= listing;
            all_listings &= listing;
        }
    }
    tally.Flagged += !zones_hit.empty();
    for (const auto& zone : zones_hit) {
        ZoneTally& counts = tally.Zones[zone.first];
        ++counts.Flagged;
        counts.ByListing += zone.second;
    }
    return all_listings;
}

// One message through the plug-in. Returns false when something needs the user's attention.
static bool TryMessage(const PlugIn& plugin, const Options& options, const std::string& path,
                       const std::string& bytes, int zones, RunTally& tally)
{
    Say(Text::kMessageHeading, {path});
    std::size_t bare_lf = 0;
    std::string text = ToCrLf(bytes, bare_lf);
    if (options.Raw) {
        text = bytes;
        if (bare_lf)
            Say(Text::kPassedRaw, {std::to_string(bare_lf)});
    } else if (bare_lf) {
        Say(Text::kPassedWithCrLf, {std::to_string(bare_lf)});
    }

    long long lookups = 0;
    SayAddressesChecked(text, zones, lookups, tally);
    SayHeaderEnd(text);

    int action = -1;
    const char* block = nullptr;
    const DWORD arguments[3] = {Argument(text.c_str()), Argument(&action), Argument(&block)};
    int removed = 0;
    const double start = SecondsNow();
    const int result = CallCallback(plugin, kOnBeforeFilter, arguments, removed);
    const double seconds = SecondsNow() - start;
    Say(Text::kCheckTook, {FormatSeconds(seconds), std::to_string(lookups)});
    ++tally.Messages;
    tally.Lookups += lookups;
    tally.Seconds += seconds;
    const bool kept = SayContractBreaks(action, result, block, removed);
    if (!block)
        return false;
    // A broken contract needs the user's attention even when the block says no hit; its
    // lines were shown all the same, for what they are worth.
    const bool all_listings = SayBlock(block, tally);
    return kept && all_listings;
}

// The totals of a run of several messages, and one line a zone: pointed at mail the user
// knows is good, what each list would have cost them.
static void SayTotals(const RunTally& tally)
{
    if (tally.Messages < 2)
        return;
    Say(Text::kTotals, {std::to_string(tally.Messages), FormatSeconds(tally.Seconds),
                        std::to_string(tally.Lookups), std::to_string(tally.Flagged)});
    for (const std::string& zone : tally.ZoneOrder) {
        const auto counts = tally.Zones.find(zone);
        const ZoneTally none;
        const ZoneTally& zone_counts = counts == tally.Zones.end() ? none : counts->second;
        Say(Text::kZoneTotals,
            {zone, std::to_string(zone_counts.Flagged), std::to_string(tally.Messages),
             std::to_string(zone_counts.ByListing),
             std::to_string(zone_counts.Flagged - zone_counts.ByListing)});
    }
}

int RunCopy(const Options& options)
{
    bool trouble = false;
    std::vector<std::pair<std::string, std::string>> messages;     // path, bytes
    for (const std::string& path : ExpandInputs(options.Inputs, trouble)) {
        std::string bytes;
        const DWORD error = ReadFileBytes(path, bytes);
        if (error) {
            Say(Text::kCannotReadMessage, {path, ErrorText(error)});
            trouble = true;
            continue;
        }
        messages.emplace_back(path, bytes);
    }
    if (messages.empty())
        return 1;

    PlugIn plugin;
    if (!LoadCopy(options.RunCopy, plugin))
        return 1;
    const std::string log_path = BesideModule(options.RunCopy, ".log");
    int zones = 0;
    RunTally tally;
    constexpr std::size_t kZoneStart = varnok::kStampWidth + sizeof varnok::kZoneLogPrefix - 1;
    for (const std::string& line : LogLines(log_path)) {
        if (line.size() > kZoneStart &&
            line.compare(varnok::kStampWidth, sizeof varnok::kZoneLogPrefix - 1,
                         varnok::kZoneLogPrefix) == 0) {
            const std::string zone = line.substr(kZoneStart);
            if (std::find(tally.ZoneOrder.begin(), tally.ZoneOrder.end(), zone) ==
                tally.ZoneOrder.end())
                tally.ZoneOrder.push_back(zone);
            ++zones;
        }
    }
    if (zones == 0) {
        Say(Text::kNothingChecked);
        trouble = true;
    } else {
        Say(Text::kZonesRead, {std::to_string(zones)});
    }
    for (const auto& message : messages) {
        if (!TryMessage(plugin, options, message.first, message.second, zones, tally))
            trouble = true;
    }
    // The run ends here and the module with it: should the unload fail, nothing is left to do.
    FreeLibrary(plugin.Module);
    SayTotals(tally);
    return trouble ? 1 : 0;
}

// RunSecondProgram: this program again with arguments, its output where ours goes; returns
// its exit status, or -1 when it could not be started.
static int RunSecondProgram(const std::vector<std::string>& arguments)
{
    const std::string program = ThisProgram();
    std::string line = QuoteArgument(program);
    for (const std::string& argument : arguments)
        line += " " + QuoteArgument(argument);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::wstring writable = Wide(line);
    writable.push_back(L'\0');
    if (!CreateProcessW(WidePath(program).c_str(), writable.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process))
        return -1;
    // The wait fails only for a handle that is not the process's, which CreateProcessW just
    // gave; an exit code that cannot be read leaves the status at 1, something to look at.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    if (!GetExitCodeProcess(process.hProcess, &status))
        status = 1;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

// The DLL must exist and be a 32-bit Windows DLL; said before Windows says "bad format".
static bool CheckDll(const std::string& dll)
{
    if (!Exists(dll)) {
        Say(Text::kNoPlugIn, {dll});
        return false;
    }
    std::string head;
    const DWORD error = ReadFileBytes(dll, head, kModuleHead);
    if (error) {
        Say(Text::kCannotReadPlugIn, {dll, ErrorText(error)});
        return false;
    }
    const ModuleKind kind = ExamineModuleFile(head);
    if (kind != ModuleKind::kWin32Dll) {
        Say(ModuleKindText(kind), {dll});
        return false;
    }
    return true;
}

// WriteGivenZones: the --zone names written as the copy's zone list; false when it cannot be.
static bool WriteGivenZones(const std::string& path, const std::vector<std::string>& zones)
{
    const std::string bytes = GivenZoneList(zones);
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                 nullptr) && written == bytes.size();
    CloseHandle(file);
    return whole;
}

int RunDry(const Options& options, const std::string& dll)
{
    if (!CheckDll(dll))
        return 1;
    const bool given = !options.ZoneNames.empty();      // the user's varnok.rbl is not read
    const std::string rbl = BesideModule(dll, ".rbl");
    if (!given && !Exists(rbl)) {
        SayNoZoneList(rbl);
        return 1;
    }
    // The copy keeps the DLL's name, which its zone list and log are named after, unless the
    // ANSI code page cannot hold it; then it is varnok.dll, with its zone list beside it.
    const std::string name = AnsiHolds(NameOf(dll)) ? NameOf(dll) : "varnok.dll";
    const std::string folder = MakeTemporaryFolder(name.size());
    if (folder.empty())
        return 1;
    const std::string copy = folder + "\\" + name;
    const std::string rbl_copy = BesideModule(copy, ".rbl");
    if (!CopyOneFile(dll, copy) ||
        !(given ? WriteGivenZones(rbl_copy, options.ZoneNames) : CopyOneFile(rbl, rbl_copy))) {
        Say(Text::kCannotCopyPlugIn, {folder, ErrorText(GetLastError())});
        RemoveFolder(folder);       // says itself what it leaves behind
        return 1;
    }
    Say(Text::kPlugInFromCopy, {dll, given ? Message(CurrentLanguage, Text::kZonesGiven) : rbl});
    if (!given)
        SayIfTxtBeside(rbl);

    // The second run speaks the language this one chose, and says nothing of it again.
    std::vector<std::string> arguments = {
        kRunCopyOption, copy, "--lang", CurrentLanguage == Language::kJapanese ? "ja" : "en"};
    if (options.Raw)
        arguments.push_back("--raw");
    arguments.push_back("--");
    arguments.insert(arguments.end(), options.Inputs.begin(), options.Inputs.end());
    int status = RunSecondProgram(arguments);
    if (status < 0) {
        Say(Text::kCannotStartSecondRun, {ErrorText(GetLastError())});
        status = 1;
    }
    const std::string log = BesideModule(copy, ".log");
    if (options.Log) {
        Say(Text::kLogHeading, {NameOf(log)});
        for (const std::string& line : LogLines(log))
            Say("  " + line);
    }
    // A folder that stays is said by RemoveFolder, with what is left in it; the run's own
    // verdict stands all the same.
    RemoveFolder(folder);
    return status;
}

}  // namespace varnok_try
