// The dry run.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include "try/dry_run.h"

#include <map>
#include <vector>

#include "hosting/block_lines.h"
#include "hosting/plugin_calls.h"
#include "try/doctor.h"
#include "try/files.h"
#include "try/lookups.h"
#include "try/message_text.h"
#include "try/module_file.h"
#include "try/say.h"
#include "try/verdicts.h"
#include "try/zone_list_review.h"

namespace varnok_try {

using namespace varnok_tools;

constexpr DWORD kModuleHead = 4096;         // bytes enough for the PE header


// The lines of the copy's log, each without its CR LF.
static std::vector<std::string> LogLines(const std::string& log_path)
{
    std::string log;
    ReadFileBytes(log_path, log);
    return BlockLines(log.c_str());
}

// The plug-in's load, said so that a person knows what to do. A DLL that lacks a callback is
// refused here: the mail client would call it.
static bool LoadCopy(const std::string& copy, PlugIn& plugin)
{
    const std::string name = NameOf(copy);
    const DWORD error = LoadPlugIn(copy.c_str(), plugin);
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

// The answer line after a hit: the name looked up again, and what the answer means. Whether
// a zone answers everything is asked once a run, when one of its hits looks like a listing.
static bool SayAnswer(const std::string& name, std::map<std::string, bool>& answers_everything)
{
    const LookupResult answer = LookUp(name);
    bool lists_everything = false;
    if (!answer.Addresses.empty() && KindOfAnswers(answer.Addresses) == AnswerKind::kListing) {
        const std::string zone = ZoneOfQueryName(name);
        auto known = answers_everything.find(zone);
        if (known == answers_everything.end()) {
            const LookupResult probe = LookUp("1.0.0.127." + zone);
            const bool listed = !probe.Addresses.empty() &&
                                KindOfAnswers(probe.Addresses) == AnswerKind::kListing;
            known = answers_everything.emplace(zone, listed).first;
        }
        lists_everything = known->second;
    }
    const std::string meaning = AnswerMeaning(answer.Addresses, lists_everything);
    Say("  answer " + FormatAddresses(answer.Addresses) + ": " + meaning);
    return meaning == "listed";
}

static std::string Times(int count)
{
    return count == 1 ? "" : " (" + std::to_string(count) + " times)";
}

// One message through the plug-in. Returns false when something needs the user's attention.
static bool TryMessage(const PlugIn& plugin, const Options& options, const std::string& path,
                       const std::string& bytes, std::map<std::string, bool>& answers_everything)
{
    Say("message: " + path);
    std::size_t bare_lf = 0;
    std::string text = ToCrLf(bytes, bare_lf);
    if (options.Raw) {
        text = bytes;
        if (bare_lf)
            Say("  passed as it is (--raw): " + Counted(bare_lf, "line ends", "lines end") +
                " in LF alone, which the mail client never hands over");
    } else if (bare_lf) {
        Say("  passed with CR LF: " + Counted(bare_lf, "line ends", "lines end") +
            " in LF alone, as a saved file may have them; the mail client"
            " hands the plug-in CR LF (--raw passes the file as it is)");
    }

    std::string checked;
    for (const CheckedAddress& address : CheckedAddresses(text.c_str()))
        checked += (checked.empty() ? "" : ", ") + address.Token + Times(address.Count);
    Say("  addresses checked: " + (checked.empty() ? std::string("none") : checked));
    const HeaderEnd end = FindHeaderEnd(text);
    if (end.Kind == HeaderEndKind::kEmptyLine)
        Say("  header: " + Counted(end.Line, "line", "lines") +
            ", ended by the empty line after it; the body is not read");
    else if (end.Kind == HeaderEndKind::kNul)
        Say("  header: a NUL byte on line " + std::to_string(end.Line) +
            " ends the text the plug-in reads; no empty line came before it");
    else
        Say("  header: no empty line found: the whole file was read as header");

    int action = -1;
    const char* block = nullptr;
    const DWORD arguments[3] = {Argument(text.c_str()), Argument(&action), Argument(&block)};
    int removed = 0;
    const int result = CallCallback(plugin, kOnBeforeFilter, arguments, removed);
    const bool kept = SayContractBreaks(action, result, block, removed);
    if (!block)
        return false;
    bool all_listings = true;
    Winsock winsock;
    for (const std::string& line : BlockLines(block)) {
        Say(line);
        static const char kHit[] = "X-Varnok-Hit: ";
        if (line.compare(0, sizeof kHit - 1, kHit) == 0)
            all_listings &= SayAnswer(line.substr(sizeof kHit - 1), answers_everything);
    }
    // A broken contract needs the user's attention even when the block says no hit; its
    // lines were shown all the same, for what they are worth.
    return kept && all_listings;
}

int RunCopy(const Options& options)
{
    bool trouble = false;
    std::vector<std::pair<std::string, std::string>> messages;     // path, bytes
    for (const std::string& path : ExpandInputs(options.Inputs, trouble)) {
        std::string bytes;
        const DWORD error = ReadFileBytes(path, bytes);
        if (error) {
            Say("cannot read " + path + ": " + ErrorText(error));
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
    for (const std::string& line : LogLines(log_path))
        zones += line.size() > 25 && line.compare(20, 5, "RBL: ") == 0;
    if (zones == 0) {
        Say(kNothingChecked);
        trouble = true;
    } else {
        Say("zones read: " + std::to_string(zones) + " (varnok-try --zones says which, and"
            " whether each answers honestly)");
    }
    std::map<std::string, bool> answers_everything;
    for (const auto& message : messages) {
        if (!TryMessage(plugin, options, message.first, message.second, answers_everything))
            trouble = true;
    }
    FreeLibrary(plugin.Module);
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
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    std::fflush(stdout);
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

// The DLL must exist and be a 32-bit Windows DLL; said before Windows says "bad format".
static bool CheckDll(const std::string& dll)
{
    if (!Exists(dll)) {
        Say("cannot find the plug-in: " + dll + " does not exist.");
        Say("Put varnok-try.exe beside varnok.dll, or name the DLL with --dll PATH.");
        return false;
    }
    std::string head;
    const DWORD error = ReadFileBytes(dll, head, kModuleHead);
    if (error) {
        Say("cannot read the plug-in " + dll + ": " + ErrorText(error));
        return false;
    }
    const ModuleKind kind = ExamineModuleFile(head);
    if (kind != ModuleKind::kWin32Dll) {
        Say(dll + " " + ModuleKindText(kind));
        return false;
    }
    return true;
}

int RunDry(const Options& options, const std::string& dll)
{
    if (!CheckDll(dll))
        return 1;
    const std::string rbl = BesideModule(dll, ".rbl");
    if (!Exists(rbl)) {
        SayNoZoneList(rbl);
        return 1;
    }
    const std::string folder = MakeTemporaryFolder();
    const std::string copy = folder + "\\" + NameOf(dll);
    const std::string rbl_copy = BesideModule(copy, ".rbl");
    if (folder.empty() || !CopyFileA(dll.c_str(), copy.c_str(), FALSE) ||
        !CopyFileA(rbl.c_str(), rbl_copy.c_str(), FALSE)) {
        Say("cannot copy the plug-in into a temporary folder (" + ErrorText(GetLastError()) + ")");
        if (!folder.empty())
            RemoveFolder(folder);
        return 1;
    }
    Say("plug-in: " + dll + ", zone list " + rbl + " (run from a copy)");

    std::vector<std::string> arguments = {kRunCopyOption, copy};
    if (options.Raw)
        arguments.push_back("--raw");
    arguments.push_back("--");
    arguments.insert(arguments.end(), options.Inputs.begin(), options.Inputs.end());
    int status = RunSecondProgram(arguments);
    if (status < 0) {
        Say("cannot start varnok-try a second time to load the copy (" +
            ErrorText(GetLastError()) + ")");
        status = 1;
    }
    if (options.Log) {
        Say("log: what the plug-in wrote to " + NameOf(BesideModule(copy, ".log")) + ":");
        for (const std::string& line : LogLines(BesideModule(copy, ".log")))
            Say("  " + line);
    }
    if (!RemoveFolder(folder))
        Say("cannot remove the temporary folder " + folder + " (" + ErrorText(GetLastError()) +
            ")");
    return status;
}

}  // namespace varnok_try
