// varnok-try: the user's dry run of varnok.dll on saved messages, and the doctor of its zone
// list and of the resolver the lists are asked through.
//
// The dry run loads a copy of the DLL, in a temporary folder with a copy of its zone list, so
// that the varnok.log a running mail client writes is never emptied. The copy is loaded in a
// second run of this program, which ends before the folder is removed: the plug-in never
// closes its log, and an open file cannot be deleted. Everything said is in plain words for a
// person; the lines "zone <name>: <verdict>" and the header lines are also read by scripts.
// What needs no Windows lives in the portable files beside this one.
#include <winsock2.h>        // before windows.h, which would bring the old winsock.h
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/zone_list_read.h"
#include "host/module_path.h"
#include "tools/message_text.h"
#include "tools/module_file.h"
#include "tools/plugin_calls.h"
#include "tools/verdicts.h"
#include "tools/zone_list_review.h"

using namespace varnok_tools;

// ParseOptions writes this with fputs, which adds no newline, so the text carries its own last
// one. It leaves out --run-copy, which RunDry puts on the command line of the second run.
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

// The option a dry run gives the second run of this program that loads the copy.
static const char kRunCopyOption[] = "--run-copy";

// Compared with the slower of a zone's two lookups, and strictly: a lookup of exactly 1.0 s is not
// yet slow.
constexpr double kSlowLookup = 1.0;         // seconds; the mail client waits for each lookup
constexpr DWORD kModuleHead = 4096;         // bytes enough for the PE header
// Serves only the estimate in the advice on slow zones; no lookup depends on it.
constexpr int kTypicalAddresses = 5;        // addresses in a message header, for the cost
// Winsock takes the major version from the low byte and the minor from the high one, so 2.0 is
// 0x0002, not 0x0200.
constexpr WORD kWinsockVersion = 0x0002;    // 2.0, as the plug-in asks for

// Filled once by ParseOptions and only read afterwards. Zones decides what a plain argument means:
// a message to try, or the one zone list to check.
struct Options {
    bool Zones = false;
    std::string ZoneFile;           // empty: the zone list beside the DLL
    std::string Dll;                // empty: varnok.dll beside this program
    bool Raw = false;
    bool Log = false;
    bool Offline = false;
    // When this is not empty, main goes straight to RunCopy, whatever the other options say.
    std::string RunCopy;            // set in the run that loads the copy
    // Files, folders and patterns just as typed; ExpandInputs turns them into files. ParseOptions
    // empties it under --zones, after moving the one name to ZoneFile.
    std::vector<std::string> Inputs;
};

// Flushed line by line, because the second run writes to the same output: a line held back in
// either process would come out in the wrong place, or be lost if the process ended abruptly. The
// length is passed along, so a NUL inside a line does not cut it short.
static void Say(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What Windows says of an error, on one line.
static std::string ErrorText(DWORD error)
{
    // Starts empty, so an error Windows has no text for is given by its number alone, as "error
    // 12345". FORMAT_MESSAGE_IGNORE_INSERTS is needed because some system messages hold
    // placeholders such as %1 and no values are passed for them.
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   text, sizeof text, nullptr);
    // System messages usually end in a full stop and CR LF. These are cut off because the callers
    // put the text in brackets or at the end of their own sentence.
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '.'))
        line.pop_back();
    return "error " + std::to_string(error) + (line.empty() ? "" : ": " + line);
}

// ---- files ----

static std::string ThisProgram()
{
    // A null module means the program itself. If the call fails, the path stays empty.
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

// The separator stays on the result, so a file name can be appended directly: "mail\a.eml" gives
// "mail\". A bare name gives an empty string, which leaves the appended name relative to the
// current folder.
static std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The other half of FolderOf: the two results joined give the path back.
static std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The plug-in's own derivation of its zone list and log (host/module_path.h): its full module
// name, cut where GetModuleFileNameA cuts it, the extension written over its last '.'.
static std::string BesideModule(const std::string& dll, const char* extension)
{
    // std::string::copy writes no NUL, so the zeroed buffer is what ends the name. Taking at most
    // kModuleNameMax - 1 characters is the cut described above.
    char path[varnok::kPathArea] = {};
    dll.copy(path, varnok::kModuleNameMax - 1);
    varnok::ReplaceExtension(path, extension);
    return path;
}

// On success Windows returns the length without the NUL; when the buffer is too small it returns
// the size it would need, and on failure 0. The last two both fall outside the test below, and the
// path then comes back as it was given.
static std::string FullPath(const std::string& path)
{
    char full[MAX_PATH] = "";
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full) : path;
}

// The test for INVALID_FILE_ATTRIBUTES cannot be dropped: that value has all bits set, the
// directory bit included, so a missing path would otherwise pass for a folder.
static bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True for a folder as well, so a caller that needs a file has to ask IsFolder too, as RunZones
// does.
static bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ReadFileBytes: at most limit bytes of the file into bytes. Returns 0 or the error.
static DWORD ReadFileBytes(const std::string& path, std::string& bytes, DWORD limit = 0xFFFFFFFF)
{
    // Cleared before anything can fail, so an early error never leaves the caller with old
    // contents. After an error in the middle of the file, bytes holds what was read up to there.
    bytes.clear();
    // CreateFileA opened this way would refuse a folder with "access denied", which would mislead
    // the user; this error names the real cause.
    if (IsFolder(path))
        return ERROR_DIRECTORY;
    // All three kinds of sharing are allowed, so that a file another program holds open for
    // writing or deletion can still be read, and that program is not hindered.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD error = 0;
    char chunk[65536];
    // Ends in one of three ways: the limit is reached, the file ends, or a read fails. Each
    // request is cut to what the limit leaves, so with a limit of 4096 the first one asks for 4096
    // bytes, not 65536.
    while (bytes.size() < limit) {
        DWORD got = 0;
        const DWORD want =
            static_cast<DWORD>(std::min<std::size_t>(sizeof chunk, limit - bytes.size()));
        if (!ReadFile(file, chunk, want, &got, nullptr)) {
            error = GetLastError();
            break;
        }
        // A read that succeeds with no bytes is how Windows marks the end of a file.
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    CloseHandle(file);
    return error;
}

// The zone list as the plug-in reads it (config/zone_list_read.h): CR LF delivered as LF,
// a 0x1A ending the data, nothing past the first 65,535 bytes.
static bool ReadAsPlugInDoes(const std::string& path, std::string& delivered)
{
    // Emptied first, so that nothing from an earlier call remains if the reader fails before it
    // hands over data. The lambda copies the data, and the caller keeps no pointer into the
    // reader's buffer.
    delivered.clear();
    return varnok::ReadZoneListFile(path.c_str(), [&](const char* data, std::size_t size) {
        delivered.assign(data, size);
    });
}

// Windows allows neither character in a file name, so a name holding one can only be a pattern.
static bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// Names in the order a person reads a folder: letters without regard to case.
static bool NameOrder(const std::string& a, const std::string& b)
{
    // Names that differ only in case compare equal here, so the plain comparison decides between
    // them. Two identical names give false both ways, which std::sort requires of its ordering.
    const int order = lstrcmpiA(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
}

// The files a pattern ("*.eml", "mail\*") matches, folders left out, in name order.
static std::vector<std::string> Matches(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // A pattern that matches nothing and a folder that cannot be searched both give an empty list;
    // the callers do not tell them apart.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already delivered the first entry, so it must be handled before
    // FindNextFileA overwrites it.
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end(), NameOrder);
    // cFileName is the bare name, so the pattern's folder is put back in front: "mail\*.eml" gives
    // "mail\a.eml". Without this the files would be looked for in the current folder.
    const std::string folder = FolderOf(pattern);
    for (std::string& name : names)
        name.insert(0, folder);
    return names;
}

// ExpandInputs: the message files the arguments name; what names none is said.
static std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, bool& trouble)
{
    // The order of the arguments is kept, and names are sorted only within one pattern or folder.
    // A file reached through two arguments is listed twice and so tried twice.
    std::vector<std::string> files;
    for (const std::string& input : inputs) {
        std::vector<std::string> matched;
        if (HasWildcard(input)) {
            matched = Matches(input);
            if (matched.empty()) {
                Say("no file matches " + input);
                trouble = true;
            }
        } else if (IsFolder(input)) {
            // The input cannot be empty here, since IsFolder is false for an empty path, so back()
            // is valid. Both "mail" and "mail\" become the pattern "mail\*"; subfolders are not
            // entered.
            const char last = input.back();
            matched = Matches(input + (last == '\\' || last == '/' ? "*" : "\\*"));
            if (matched.empty()) {
                Say("the folder " + input + " holds no file");
                trouble = true;
            }
        } else {
            // Not checked here: a name that does not exist is reported by RunCopy when it tries to
            // read the file.
            matched.push_back(input);
        }
        files.insert(files.end(), matched.begin(), matched.end());
    }
    return files;
}

// Returns the path without a trailing separator, or an empty string when no folder could be made.
// CreateDirectoryA fails on a name already in use, so a returned folder is new and belongs to this
// run alone; RemoveFolder, which deletes every file it finds there, depends on that.
static std::string MakeTemporaryFolder()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    // Each attempt moves the number at the end of the name, so a leftover folder of the same name
    // costs one try. The limit ends the loop where no folder can be created at all.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string folder = std::string(temp) + "varnok-try-" +
                             std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(folder.c_str(), nullptr))
            return folder;
    }
    return "";
}

// RemoveDirectoryA takes only an empty folder, so a file that could not be deleted, such as a log
// still open, shows up as false here.
static bool RemoveFolder(const std::string& folder)
{
    for (const std::string& file : Matches(folder + "\\*"))
        DeleteFileA(file.c_str());
    return RemoveDirectoryA(folder.c_str()) != 0;
}

// ---- lookups ----

struct LookupResult {
    std::vector<Address> Addresses;     // empty: no answer
    // The time of the gethostbyname call alone, measured whether or not there was an answer: a
    // resolver that times out counts as slow too.
    double Seconds;
};

// The name looked up as the plug-in does, with gethostbyname, between the caller's
// WSAStartup and WSACleanup.
static LookupResult LookUp(const std::string& name)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // The result lies in storage that belongs to Winsock and is reused by the next call on this
    // thread, so the addresses are copied out before returning. A null result leaves the list
    // empty.
    const hostent* host = gethostbyname(name.c_str());
    QueryPerformanceCounter(&end);
    LookupResult result;
    result.Seconds = static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart);
    if (host && host->h_addrtype == AF_INET && host->h_length == 4) {
        for (char** entry = host->h_addr_list; *entry; ++entry) {
            const unsigned char* b = reinterpret_cast<const unsigned char*>(*entry);
            result.Addresses.push_back(static_cast<Address>(b[0]) << 24 | b[1] << 16 |
                                       b[2] << 8 | b[3]);
        }
    }
    return result;
}

// Ties the cleanup to the scope, so that it follows the last lookup on whichever way the block is
// left. Windows counts the startups of a process, so this pair can stand beside others in it.
class Winsock {
public:
    Winsock()
    {
        WSADATA data;
        WSAStartup(kWinsockVersion, &data);
    }
    ~Winsock() { WSACleanup(); }
};

// Milliseconds below one second, else seconds: 0.0123 gives "12.3 ms" and 2.5 gives "2.50 s".
static std::string FormatSeconds(double seconds)
{
    char text[32];
    if (seconds < 1.0)
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    else
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// ---- the zone list doctor ----

static void SayNoZoneList(const std::string& path)
{
    // For a list expected beside the DLL, in either mode. A missing file that the user named after
    // --zones gets other words in RunZones.
    Say("no zone list: " + path + " does not exist.");
    Say("The plug-in reads its zones from the file of this name beside the DLL; without it,");
    Say("it checks nothing, and at the mail client's start it shows the message box");
    Say("\"Can't open RBL List File.\" (which may not show when run from a console).");
    Say("Write the zones you want into it, one a line.");
}

// Shared by RunZones and RunCopy, so that both modes say the same of an empty list.
static const char kNothingChecked[] = "0 zones read: the plug-in would check nothing";

// The defaults are what --offline reports: unchecked and not slow.
struct ZoneCheck {
    Verdict Result = Verdict::kUnchecked;
    bool Slow = false;
    double Slowest = 0;
};

// Returns the exit status. It needs only the DLL's path, to derive the default zone list; the DLL
// itself is neither opened nor loaded.
static int RunZones(const Options& options, const std::string& dll)
{
    const std::string path = !options.ZoneFile.empty() ? options.ZoneFile
                                                       : BesideModule(dll, ".rbl");
    if (!Exists(path) || IsFolder(path)) {
        if (IsFolder(path)) {
            Say("the zone list " + path + " is a folder, not a file");
        } else if (!options.ZoneFile.empty()) {
            // A name the user typed: the plug-in's own rules are beside the point.
            Say("no zone list: " + path + " does not exist.");
            Say("Check the name, or give --zones alone for the varnok.rbl beside varnok.dll.");
        } else {
            SayNoZoneList(path);
        }
        return 1;
    }
    // Two readings of one file: file holds its raw bytes, delivered what the plug-in would get of
    // them. The review is given both.
    std::string delivered, file;
    const DWORD error = ReadFileBytes(path, file);
    if (error || !ReadAsPlugInDoes(path, delivered)) {
        Say("cannot read the zone list " + path + ": " + ErrorText(error ? error : GetLastError()));
        return 1;
    }
    const ZoneListReview review = ReviewZoneList(delivered, file);
    Say("read as the plug-in reads it: " + path + ": " +
        Counted(review.Zones.size(), "zone", "zones") + " used, " +
        Counted(review.Notes.size(), "note", "notes"));
    for (const LineNote& note : review.Notes)
        Say("line " + std::to_string(note.Line) + ": " + note.Text);
    // Tested after the notes are said, so a list whose lines were all refused still shows what was
    // noted on them.
    if (review.Zones.empty()) {
        Say(kNothingChecked);
        return 1;
    }

    // Each name once: a zone listed twice is asked twice by the plug-in, with the same answer.
    std::map<std::string, ZoneCheck> checks;
    if (!options.Offline) {
        Say("resolver check: 2.0.0.127 must be listed, 1.0.0.127 must not:");
        Winsock winsock;
        for (const ZoneInUse& used : review.Zones) {
            if (checks.count(used.Zone))
                continue;
            // This creates the entry that the count() above finds when the name comes again. The
            // reference stays valid while further zones are added, since a std::map does not move
            // its elements.
            ZoneCheck& check = checks[used.Zone];
            auto ask = [&](const std::string& name) {
                LookupResult result = LookUp(name);
                Say("  " + name + ": " +
                    (result.Addresses.empty() ? "no answer" : FormatAddresses(result.Addresses)) +
                    " (" + FormatSeconds(result.Seconds) + ")");
                check.Slowest = std::max(check.Slowest, result.Seconds);
                return result;
            };
            const LookupResult listed = ask("2.0.0.127." + used.Zone);
            const LookupResult not_listed = ask("1.0.0.127." + used.Zone);
            check.Result = ZoneVerdict(listed.Addresses, not_listed.Addresses);
            check.Slow = check.Slowest > kSlowLookup;
        }
    }

    std::map<Verdict, std::vector<std::string>> by_verdict;
    std::vector<std::string> slow;
    bool all_well = true;
    for (const ZoneInUse& used : review.Zones) {
        // With --offline nothing has been stored yet, and the lookup in the map creates the
        // default entry.
        const ZoneCheck& check = checks[used.Zone];
        Say("zone " + used.Zone + ": " + VerdictName(check.Result) + (check.Slow ? " slow" : ""));
        std::vector<std::string>& zones = by_verdict[check.Result];
        // The advice names a zone once, however often it is listed, while the "zone" lines and the
        // counts in the summary follow the list itself. With a, b and a listed and all alike, the
        // summary counts 3 and the advice would name "a, b".
        if (std::find(zones.begin(), zones.end(), used.Zone) == zones.end())
            zones.push_back(used.Zone);
        if (check.Slow && std::find(slow.begin(), slow.end(), used.Zone) == slow.end())
            slow.push_back(used.Zone);
        if (check.Result != Verdict::kOk && check.Result != Verdict::kUnchecked)
            all_well = false;
    }

    std::string summary = "summary: " + Counted(review.Zones.size(), "zone", "zones") + " used:";
    bool first = true;
    // The map is sorted by verdict, so the parts of the summary and the advice below come in the
    // order of the Verdict values, whatever the order of the zones.
    for (const auto& entry : by_verdict) {
        std::size_t count = 0;
        for (const ZoneInUse& used : review.Zones)
            count += checks[used.Zone].Result == entry.first;
        summary += std::string(first ? " " : ", ") + std::to_string(count) + " " +
                   VerdictName(entry.first);
        first = false;
    }
    if (!slow.empty())
        summary += "; " + std::to_string(slow.size()) + " slow";
    Say(summary);
    if (!all_well || !slow.empty()) {
        Say("what to do:");
        for (const auto& entry : by_verdict) {
            if (entry.first == Verdict::kOk || entry.first == Verdict::kUnchecked)
                continue;
            std::string zones;
            for (const std::string& zone : entry.second)
                zones += (zones.empty() ? "" : ", ") + zone;
            Say(std::string("  ") + VerdictName(entry.first) + " (" + zones + "): " +
                VerdictAdvice(entry.first));
        }
        for (const std::string& zone : slow) {
            // The estimate takes every zone to be as slow as this one: 5 addresses, 4 zones and
            // 2.0 s give 5 x 4 x 2.0 = "40.0 s". A zone listed twice counts twice, since the
            // plug-in asks it twice.
            const double seconds = checks[zone].Slowest;
            char cost[64];
            std::snprintf(cost, sizeof cost, "%.1f s",
                          kTypicalAddresses * static_cast<double>(review.Zones.size()) * seconds);
            Say("  slow (" + zone + "): a lookup took " + FormatSeconds(seconds) +
                ", and the mail client waits for every lookup, addresses x zones x that time:"
                " a message with " + std::to_string(kTypicalAddresses) + " addresses and your " +
                std::to_string(review.Zones.size()) + " zones waits about " + cost +
                "; use a nearer resolver, or drop the zone");
        }
    }
    return all_well ? 0 : 1;
}

// ---- the dry run ----

// The lines of the copy's log, each without its CR LF.
static std::vector<std::string> LogLines(const std::string& log_path)
{
    std::string log;
    // The error is not passed on: a log that cannot be opened leaves the string empty, and RunCopy
    // then counts no zones.
    ReadFileBytes(log_path, log);
    return BlockLines(log.c_str());
}

// The plug-in's load, said so that a person knows what to do.
static bool LoadCopy(const std::string& copy, PlugIn& plugin)
{
    const std::string name = NameOf(copy);
    const DWORD error = LoadPlugIn(copy.c_str(), plugin);
    // Windows gives this error when a DLL was found and mapped but its own start-up routine
    // returned failure. That makes it the plug-in's refusal, and it gets other advice than a file
    // Windows could not load.
    if (error == ERROR_DLL_INIT_FAILED) {
        Say(name + " refused to load (" + ErrorText(error) + "): its check of the host failed.");
        Say("varnok-try offers the host functions and version a plug-in of this release needs,");
        Say("so this DLL wants something else: is it the varnok.dll of this release?");
        return false;
    }
    if (error) {
        Say("Windows could not load " + name + " (" + ErrorText(error) + ")");
        return false;
    }
    // All the missing names are gathered before anything is said, so the user sees them in one
    // line.
    std::string missing;
    for (int index = 0; index < kCallbackCount; ++index) {
        if (!plugin.Functions[index])
            missing += (missing.empty() ? "" : ", ") + std::string(Callbacks[index].Name);
    }
    if (!missing.empty()) {
        Say(name + " does not export " + missing + ": it is no varnok plug-in, or a damaged one");
        // The module is loaded by now and the caller gives up on false, so it is released here.
        // After true, releasing it is the caller's part, as RunCopy does at its end.
        FreeLibrary(plugin.Module);
        return false;
    }
    return true;
}

// The answer line after a hit: the name looked up again, and what the answer means. Whether
// a zone answers everything is asked once a run, when one of its hits looks like a listing.
static bool SayAnswer(const std::string& name, std::map<std::string, bool>& answers_everything)
{
    // Needs Winsock started; TryMessage holds it open around these calls. Returns true only for a
    // plain listing.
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
    // The exit status hangs on this exact word from AnswerMeaning: rewording it there would turn
    // every real listing into trouble here.
    return meaning == "listed";
}

// Nothing for a single occurrence; 3 gives " (3 times)".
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
    // Converted even with --raw, because the same call counts the line ends in LF alone, and both
    // messages below need that number.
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
    // Worked out by this program from the text about to be passed, before the plug-in is called.
    // c_str() is given because the plug-in, too, gets only a pointer and reads no further than the
    // first NUL.
    for (const CheckedAddress& address : CheckedAddresses(text.c_str()))
        checked += (checked.empty() ? "" : ", ") + address.Token + Times(address.Count);
    Say("  addresses checked: " + (checked.empty() ? std::string("none") : checked));
    // Takes the whole string, not c_str(), so that a NUL byte inside the message can be found and
    // reported.
    const HeaderEnd end = FindHeaderEnd(text);
    if (end.Kind == HeaderEndKind::kEmptyLine)
        Say("  header: " + Counted(end.Line, "line", "lines") +
            ", ended by the empty line after it; the body is not read");
    else if (end.Kind == HeaderEndKind::kNul)
        Say("  header: a NUL byte on line " + std::to_string(end.Line) +
            " ends the text the plug-in reads; no empty line came before it");
    else
        Say("  header: no empty line found: the whole file was read as header");

    // The call is given the addresses of these two. They start with values that are no proper
    // answer, so that a plug-in which sets neither is noticed below.
    int action = -1;
    const char* block = nullptr;
    // Every argument travels as a 32-bit value, pointers included. The first points into text, so
    // text must not be changed between here and the call.
    const DWORD arguments[3] = {Argument(text.c_str()), Argument(&action), Argument(&block)};
    int removed = 0;
    const int result = CallCallback(plugin, kOnBeforeFilter, arguments, removed);
    // The last test is on the stack: the callback must itself remove its arguments, 4 bytes each,
    // so three arguments make 12. Another number means that it was built with a different calling
    // convention or parameter list.
    if (!block || action != varnok::kActionAddToHeader || result != 1 ||
        removed != 4 * Callbacks[kOnBeforeFilter].Arguments) {
        Say("  the plug-in broke its contract with the mail client: action code " +
            std::to_string(action) + ", result " + std::to_string(result) +
            (block ? "" : ", no text"));
        if (!block)
            return false;
    }
    bool all_listings = true;
    // Opened only after the plug-in has returned, so it serves this program's own lookups and
    // cannot stand in for a startup the plug-in should make itself.
    Winsock winsock;
    for (const std::string& line : BlockLines(block)) {
        Say(line);
        static const char kHit[] = "X-Varnok-Hit: ";
        // sizeof counts the closing NUL, hence the - 1. What follows the prefix is the name that
        // SayAnswer looks up. The &= does not stop at the first false, so every hit gets its
        // answer line.
        if (line.compare(0, sizeof kHit - 1, kHit) == 0)
            all_listings &= SayAnswer(line.substr(sizeof kHit - 1), answers_everything);
    }
    return all_listings;
}

// The work of the second run, whose result becomes the exit status. The messages are read before
// the DLL is loaded, so if none is readable the plug-in is never started. One bad message does not
// stop the others, but the status is then 1.
static int RunCopy(const Options& options)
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
    // Derived from the copy, so this is the log in the temporary folder and not the mail client's.
    const std::string log_path = BesideModule(options.RunCopy, ".log");
    int zones = 0;
    // Read before any message is passed, so it holds only what loading wrote. A zone's line has
    // "RBL: " at positions 20 to 24 and something after it, hence at least 26 characters. The
    // length is tested first because compare throws when the line is shorter than its starting
    // position.
    for (const std::string& line : LogLines(log_path))
        zones += line.size() > 25 && line.compare(20, 5, "RBL: ") == 0;
    // The messages are still tried, so the user sees what the plug-in adds without zones, but the
    // run counts as needing attention.
    if (zones == 0) {
        Say(kNothingChecked);
        trouble = true;
    } else {
        Say("zones read: " + std::to_string(zones) + " (varnok-try --zones says which, and"
            " whether each answers honestly)");
    }
    // Lives across all the messages, which is what limits the probe in SayAnswer to one for each
    // zone in a run.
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
    // By convention the first word is the program's own name, and ParseOptions in the second run
    // starts after it. Each part is quoted on its own, so a path with spaces arrives as one
    // argument.
    std::string line = QuoteArgument(program);
    for (const std::string& argument : arguments)
        line += " " + QuoteArgument(argument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes the command line as a pointer to non-const characters, so it gets a
    // writable copy, ended by a NUL.
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    std::fflush(stdout);
    // TRUE lets the new process inherit the handles, so its output follows ours into a file or a
    // pipe. The program is named by its path as well, so Windows does not have to find it from the
    // command line.
    if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process))
        return -1;
    // Waiting without limit is what allows RunDry to go on: only when that process has ended is
    // the log closed, complete to read and free to delete.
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
    // Only the head of the file is read, however large it is; a shorter file simply gives fewer
    // bytes to examine.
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

// The order matters: check, copy, run, show the log, remove. The log exists only in the temporary
// folder, and the folder can go only after the second run has ended.
static int RunDry(const Options& options, const std::string& dll)
{
    if (!CheckDll(dll))
        return 1;
    const std::string rbl = BesideModule(dll, ".rbl");
    // Tested before the folder is made, so there is nothing to clean up on this way out.
    if (!Exists(rbl)) {
        SayNoZoneList(rbl);
        return 1;
    }
    const std::string folder = MakeTemporaryFolder();
    const std::string copy = folder + "\\" + NameOf(dll);
    const std::string rbl_copy = BesideModule(copy, ".rbl");
    // The empty folder name is tested first, so that nothing is copied to the root of the drive.
    // The list takes the copy's name with the other extension, because that is where the plug-in
    // will look for it.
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
    // Ends the options for the second run, so that a message whose name begins with "--" is not
    // read as one. --log is not passed on, since this run shows the log itself.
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
    // A folder left behind is said but does not change the status, which speaks of the messages.
    if (!RemoveFolder(folder))
        Say("cannot remove the temporary folder " + folder + " (" + ErrorText(GetLastError()) +
            ")");
    return status;
}

// ---- the command line ----

static int UsageError(const std::string& what)
{
    // Returns the exit status as well as saying the error, so that ParseOptions can end with a
    // single return.
    Say("varnok-try: " + what);
    Say("run varnok-try --help to see how it is used");
    return 2;
}

// Returns -1 when the options are good, else the exit status to end with at once. Options
// may stand anywhere before a "--"; with --zones, the one other argument is the zone list.
static int ParseOptions(int argc, char** argv, Options& options)
{
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only two dashes make an option: "-x" or a lone "-" counts as an input. After a "--",
        // everything does.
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
        } else if (argument == "--dll" || argument == kRunCopyOption) {
            // The next argument is taken as it stands, even if it looks like an option: "--dll
            // --raw" names a file called "--raw".
            if (i + 1 == argc)
                return UsageError(argument + " wants a path after it");
            (argument == "--dll" ? options.Dll : options.RunCopy) = argv[++i];
        } else {
            return UsageError("unknown option " + argument);
        }
    }
    // Done after the loop because the options come in any order: "my.rbl --zones" and "--zones
    // my.rbl" must give the same.
    if (options.Zones) {
        if (options.Inputs.size() > 1)
            return UsageError("--zones takes one zone list; messages go without it");
        if (!options.Inputs.empty())
            options.ZoneFile = options.Inputs[0];
        options.Inputs.clear();
    }
    if (options.Offline && !options.Zones)
        return UsageError("--offline goes with --zones");
    if (!options.Zones && options.Inputs.empty())
        return UsageError("name the messages to try, or give --zones");
    return -1;
}

int main(int argc, char** argv)
{
    Options options;
    const int status = ParseOptions(argc, argv, options);
    if (status >= 0)
        return status;
    // Comes before the DLL is worked out: the second run loads the copy it was given and must not
    // turn to the one beside the program.
    if (!options.RunCopy.empty())
        return RunCopy(options);
    // Made a full path because the plug-in derives its files from its full module name, and
    // BesideModule has to start from the same one to find the same zone list.
    const std::string dll = FullPath(!options.Dll.empty() ? options.Dll
                                                          : FolderOf(ThisProgram()) + "varnok.dll");
    return options.Zones ? RunZones(options, dll) : RunDry(options, dll);
}
