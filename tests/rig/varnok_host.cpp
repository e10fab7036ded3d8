// The stand-in host: a console program that plays the mail client's part for varnok.dll, the
// rig of the end-to-end tests (the user's tool is varnok-try). What it prints is read by
// tests, line by line: the usage text below is its manual and its contract.
#include <windows.h>
#include <winternl.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client_side/block_lines.h"
#include "client_side/host_functions.h"
#include "client_side/plugin_calls.h"
#include "tests/support/process_stats.h"

using namespace varnok_client_side;
using namespace varnok_support;

// The usage text, in two parts around the default version text, which comes from
// client_side/host_functions.h.
static const char kUsageBeforeVersion[] =
    "usage: varnok-host [options] DLL [MESSAGE-FILE ...]\n"
    "\n"
    "Loads the plug-in DLL as the mail client would (LoadLibraryA on the path as given), passes\n"
    "each message file to its BKC_OnBeforeFilter and prints what the plug-in hands back.\n"
    "A message file is read as bytes, a NUL appended; the action code is preset to -1 and the\n"
    "text pointer to null. This program exports the mail client's BKA_ functions by name;\n"
    "BKA_GetVersion answers the version text, every other one does nothing and returns 0.\n"
    "\n"
    "options:\n"
    "  --version-text TEXT  the text BKA_GetVersion returns; default: the environment variable\n"
    "                       VARNOK_HOST_VERSION if set (even if empty), else \"";
static const char kUsageAfterVersion[] =
    "\"\n"
    "  --info               fill the plug-in info record (80+80+80 bytes, then a 256-byte\n"
    "                       description field) with the byte 0xa5, call BKC_OnPlugInInfo and\n"
    "                       print the record; then call it again on the same record and print\n"
    "                       the record again\n"
    "  --callbacks          call each of the 14 other callbacks in ordinal order, with 0xdeadbeef\n"
    "                       for every argument, and print each result\n"
    "  --repeat N           run the list of message files N times (default 1)\n"
    "  --reload N           after the runs, unload the DLL and load it again, N times; after\n"
    "                       each load, do the --info, --callbacks and messages again\n"
    "  --headers            print each block as the header lines the mail client would add\n"
    "                       (a \"headers:\" line, then each line of the block as is) instead of\n"
    "                       the escaped block: line\n"
    "  --quiet              do not print the per-message lines; the summary lines remain\n"
    "  --stats N            after every N-th BKC_OnBeforeFilter call of the process, print a\n"
    "                       stats line\n"
    "  --help               print this text\n"
    "\n"
    "output, one item a line, each line ending in LF and flushed at once:\n"
    "  load: ok                       or  load: refused, error <GetLastError() in decimal>\n"
    "  version-calls: <n>             BKA_GetVersion calls so far in this process (after every\n"
    "                                 load attempt)\n"
    "  info: <hex bytes>              the whole record, two lowercase hex digits a byte,\n"
    "                                 separated by single blanks (twice, with --info)\n"
    "  callback <name>: <result>      with --callbacks, the result in decimal\n"
    "  message: <file name as given>  then, for each message:\n"
    "  action: <code>                 the action code in decimal\n"
    "  result: <n>                    BKC_OnBeforeFilter's result in decimal\n"
    "  block: <text>                  the text, CR as \\r, LF as \\n, backslash as \\\\ and any\n"
    "                                 other byte outside 0x20..0x7e as \\xhh; \"block: (null)\"\n"
    "                                 when the text pointer was left null\n"
    "  headers:                       with --headers, instead of block: the block's lines follow,\n"
    "                                 each line ended by CR LF in the block printed on its own\n"
    "                                 (\"headers: (null)\" when the pointer was left null)\n"
    "  messages: <n>                  BKC_OnBeforeFilter calls made since this load\n"
    "  stats: calls=<n> working-set-kib=<n> private-kib=<n> handles=<n>\n"
    "                                 calls of the process; its working set and private bytes\n"
    "                                 in KiB, and its number of open handles; a figure Windows\n"
    "                                 would not give is \"unknown\" (exit status 4)\n"
    "  unload: ok                     or  unload: failed, error <GetLastError() in decimal>\n"
    "Order: load, version-calls, then for a load that succeeded: info, callbacks, each message,\n"
    "messages, unload. A refused load prints load and version-calls only. Every loaded DLL is\n"
    "unloaded before the next load and at the end.\n"
    "\n"
    "exit status: 0 when every load succeeded; 1 when a load was refused; 2 on a usage error or\n"
    "an unreadable message file (nothing is loaded then); 3 when the plug-in broke the host\n"
    "interface: a callback missing from its exports, or one that did not remove its arguments\n"
    "from the stack as stdcall wants (said on standard error; the run goes on); 4 when a stats\n"
    "figure could not be read (said on standard error; the run goes on). The action code and\n"
    "the result are printed as they come, never judged: the tests judge them.\n";

// The rig's own choices: the byte the info record is filled with before each call, and the
// argument every idle callback gets.
constexpr unsigned char kInfoFill = 0xa5;
constexpr DWORD kJunkArgument = 0xdeadbeef;

struct Options {
    bool Info = false;
    bool Callbacks = false;
    bool Headers = false;
    bool Quiet = false;
    unsigned long Repeat = 1;
    unsigned long Reload = 0;
    unsigned long Stats = 0;        // 0: no stats lines
    const char* Dll = nullptr;
    std::vector<const char*> Messages;
};

struct Message {
    const char* Name;
    std::vector<char> Text;         // the file's bytes and a NUL
};

static unsigned long FilterCalls;   // BKC_OnBeforeFilter calls of the process
static bool InterfaceBroken;        // exit status 3
static bool StatsUnread;            // exit status 4

// The rig's lines are a byte contract the tests read, LF-ended on a binary stdout: its own,
// not varnok-try's Say, which speaks to a person at a console in the person's language.
static void PrintLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A count option: decimal digits only, at least minimum. Returns false on anything else.
static bool ParseCount(const char* text, unsigned long minimum, unsigned long& count)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    count = std::strtoul(text, &end, 10);
    return *end == '\0' && errno == 0 && count >= minimum;
}

// An environment variable set to the empty text still counts as set: a test can hand the
// plug-in an empty version this way.
static std::string DefaultVersionText()
{
    SetLastError(0);
    const DWORD size = GetEnvironmentVariableA("VARNOK_HOST_VERSION", nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? kHostVersionDefault : "";
    std::string text(size, '\0');
    const DWORD length = GetEnvironmentVariableA("VARNOK_HOST_VERSION", text.data(), size);
    text.resize(length < size ? length : 0);
    return text;
}

static int UsageError(const char* what, const char* argument)
{
    std::fprintf(stderr, "varnok-host: %s%s\n", what, argument ? argument : "");
    std::fprintf(stderr, "run varnok-host --help for the options\n");
    return 2;
}

// Returns -1 when the options are good, else the exit status to end with at once.
static int ParseOptions(int argc, char** argv, Options& options)
{
    bool version_given = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        const std::string option = argv[i];
        if (option == "--") {
            ++i;
            break;
        }
        if (option == "--help") {
            std::fputs(kUsageBeforeVersion, stdout);
            std::fputs(kHostVersionDefault, stdout);
            std::fputs(kUsageAfterVersion, stdout);
            std::fflush(stdout);
            return 0;
        }
        if (option == "--info") {
            options.Info = true;
        } else if (option == "--callbacks") {
            options.Callbacks = true;
        } else if (option == "--headers") {
            options.Headers = true;
        } else if (option == "--quiet") {
            options.Quiet = true;
        } else if (option == "--version-text" || option == "--repeat" || option == "--reload"
                   || option == "--stats") {
            if (i + 1 == argc)
                return UsageError("missing value of ", argv[i]);
            const char* value = argv[++i];
            bool good = true;
            if (option == "--version-text") {
                HostVersion = value;
                version_given = true;
            } else if (option == "--repeat") {
                good = ParseCount(value, 0, options.Repeat);
            } else if (option == "--reload") {
                good = ParseCount(value, 0, options.Reload);
            } else {
                good = ParseCount(value, 1, options.Stats);
            }
            if (!good)
                return UsageError("bad count: ", (option + " " + value).c_str());
        } else {
            return UsageError("unknown option ", argv[i]);
        }
    }
    if (i == argc)
        return UsageError("no DLL given", nullptr);
    options.Dll = argv[i++];
    for (; i < argc; ++i)
        options.Messages.push_back(argv[i]);
    if (!version_given)
        HostVersion = DefaultVersionText();
    return -1;
}

// All message files are read before the first load, so that a bad name ends the run before
// the plug-in has done anything.
static bool ReadMessage(const char* name, Message& message)
{
    message.Name = name;
    FILE* file = std::fopen(name, "rb");
    if (!file) {
        std::fprintf(stderr, "varnok-host: cannot open %s: %s\n", name, std::strerror(errno));
        return false;
    }
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        message.Text.insert(message.Text.end(), chunk, chunk + got);
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "varnok-host: cannot read %s\n", name);
        return false;
    }
    message.Text.push_back('\0');
    return true;
}

// A callback that did not remove its arguments as stdcall wants is said and the run goes on.
static int Call(const PlugIn& plugin, int index, const DWORD* arguments)
{
    int removed = 0;
    const int result = CallCallback(plugin, index, arguments, removed);
    if (!RemovedItsArguments(index, removed)) {
        std::fprintf(stderr, "varnok-host: %s removed %d bytes of arguments, want %d\n",
                     Callbacks[index].Name, removed, ArgumentBytes(index));
        InterfaceBroken = true;
    }
    return result;
}

static std::string Escaped(const char* text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (; *text; ++text) {
        const unsigned char c = *text;
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c <= 0x7e)
            out += static_cast<char>(c);
        else
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

// The lines as the mail client adds them: each ended by CR LF, the last one maybe not.
static void PrintHeaders(const char* block)
{
    PrintLine("headers:");
    for (const std::string& line : BlockLines(block))
        PrintLine(line);
}

static void PrintInfo(const PlugIn& plugin)
{
    unsigned char record[kInfoRecordSize];
    std::memset(record, kInfoFill, sizeof record);
    for (int pass = 0; pass < 2; ++pass) {
        const DWORD argument = Argument(record);
        Call(plugin, kOnPlugInInfo, &argument);
        std::string line = "info:";
        for (unsigned char byte : record) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", byte);
            line += hex;
        }
        PrintLine(line);
    }
}

static void PrintCallbacks(const PlugIn& plugin)
{
    const DWORD junk[4] = {kJunkArgument, kJunkArgument, kJunkArgument, kJunkArgument};
    for (int index = 0; index < kCallbackCount; ++index) {
        if (index == kOnPlugInInfo || index == kOnBeforeFilter || !plugin.Functions[index])
            continue;
        const int result = Call(plugin, index, junk);
        PrintLine(std::string("callback ") + Callbacks[index].Name + ": " + std::to_string(result));
    }
}

// Wine answers GetProcessHandleCount with 0 handles, which would hide a leak; its system
// handle table is complete, so the process's entries there are counted instead.
struct SystemHandle {
    ULONG Process;
    UCHAR ObjectType;
    UCHAR Flags;
    USHORT Handle;
    PVOID Object;
    ACCESS_MASK Access;
};

struct SystemHandleTable {
    ULONG Count;
    SystemHandle Handles[1];
};

constexpr ULONG kSystemHandleInformation = 16;
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// Returns false, having said why on standard error, when neither count can be had.
static bool HandleCount(unsigned long& count)
{
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) {
        count = handles;
        return true;
    }
    std::vector<char> area(1 << 16);
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(
                static_cast<SYSTEM_INFORMATION_CLASS>(kSystemHandleInformation), area.data(),
                static_cast<ULONG>(area.size()), nullptr)) == kInfoLengthMismatch)
        area.resize(area.size() * 2);
    if (status != 0) {
        std::fprintf(stderr, "varnok-host: cannot count the handles: the system handle table "
                     "query failed, status 0x%08lx\n", static_cast<unsigned long>(status));
        return false;
    }
    const auto* table = reinterpret_cast<const SystemHandleTable*>(area.data());
    count = 0;
    for (ULONG i = 0; i < table->Count; ++i) {
        if (table->Handles[i].Process == GetCurrentProcessId())
            ++count;
    }
    return true;
}

// A figure that could not be read is printed as "unknown", never as a number a reader would
// take for a reading: a 0 for the handles would make any leak look flat.
static std::string Figure(bool read, unsigned long value)
{
    if (read)
        return std::to_string(value);
    StatsUnread = true;
    return "unknown";
}

static void PrintStats()
{
    const ProcessMemory memory = ProcessMemoryNow();
    unsigned long handles = 0;
    const bool handles_read = HandleCount(handles);
    PrintLine("stats: calls=" + std::to_string(FilterCalls)
              + " working-set-kib=" + Figure(memory.Read, memory.WorkingSet / 1024)
              + " private-kib=" + Figure(memory.Read, memory.PrivateBytes / 1024)
              + " handles=" + Figure(handles_read, handles));
}

static void FilterMessage(const PlugIn& plugin, const Options& options, const Message& message)
{
    int action = -1;
    const char* block = nullptr;
    const DWORD arguments[3] = {Argument(message.Text.data()), Argument(&action), Argument(&block)};
    const int result = Call(plugin, kOnBeforeFilter, arguments);
    ++FilterCalls;
    if (!options.Quiet) {
        PrintLine(std::string("message: ") + message.Name);
        PrintLine("action: " + std::to_string(action));
        PrintLine("result: " + std::to_string(result));
        if (!block)
            PrintLine(options.Headers ? "headers: (null)" : "block: (null)");
        else if (options.Headers)
            PrintHeaders(block);
        else
            PrintLine("block: " + Escaped(block));
    }
    if (options.Stats && FilterCalls % options.Stats == 0)
        PrintStats();
}

// A missing callback is the plug-in's fault, not a refused load: it is said and skipped.
static bool LoadAndSay(const char* path, PlugIn& plugin)
{
    const DWORD error = LoadPlugIn(path, plugin);
    if (!error)
        PrintLine("load: ok");
    else
        PrintLine("load: refused, error " + std::to_string(error));
    PrintLine("version-calls: " + std::to_string(VersionCalls));
    if (error)
        return false;
    for (const char* name : MissingCallbacks(plugin)) {
        std::fprintf(stderr, "varnok-host: %s does not export %s\n", path, name);
        InterfaceBroken = true;
    }
    return true;
}

static void UnloadPlugIn(PlugIn& plugin)
{
    if (FreeLibrary(plugin.Module))
        PrintLine("unload: ok");
    else
        PrintLine("unload: failed, error " + std::to_string(GetLastError()));
    plugin = PlugIn();
}

// One load of the plug-in and everything done with it. Returns false when it was refused.
static bool RunLoad(const Options& options, const std::vector<Message>& messages)
{
    PlugIn plugin;
    if (!LoadAndSay(options.Dll, plugin))
        return false;
    if (options.Info && plugin.Functions[kOnPlugInInfo])
        PrintInfo(plugin);
    if (options.Callbacks)
        PrintCallbacks(plugin);
    const unsigned long calls_before = FilterCalls;
    if (plugin.Functions[kOnBeforeFilter]) {
        for (unsigned long run = 0; run < options.Repeat; ++run) {
            for (const Message& message : messages)
                FilterMessage(plugin, options, message);
        }
    }
    PrintLine("messages: " + std::to_string(FilterCalls - calls_before));
    UnloadPlugIn(plugin);
    return true;
}

int main(int argc, char** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    Options options;
    const int status = ParseOptions(argc, argv, options);
    if (status >= 0)
        return status;

    std::vector<Message> messages(options.Messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        if (!ReadMessage(options.Messages[i], messages[i]))
            return 2;
    }

    bool refused = false;
    for (unsigned long load = 0; load <= options.Reload; ++load) {
        if (!RunLoad(options, messages))
            refused = true;
    }
    if (InterfaceBroken)
        return 3;
    if (StatsUnread)
        return 4;
    return refused ? 1 : 0;
}
