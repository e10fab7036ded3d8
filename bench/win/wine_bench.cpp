// Figures of the real varnok.dll under Wine: a whole check beside the bare lookups it makes, in
// the same process on the same names; the load of a full zone list and its first check; the
// memory of a check over a large message. bench/wine-figures.sh prepares the folders and runs it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/winsock_lookup.h"
#include "zones/zone_list_parse.h"
#include "zones/zone_list_read.h"
#include "client_side/plugin_calls.h"
#include "contract/contract.h"
#include "tests/support/process_stats.h"
#include "tests/support/check_strings.h"

using namespace varnok;
using varnok_client_side::Argument;
using varnok_client_side::kOnBeforeFilter;
using varnok_client_side::PlugIn;

static const char kUsage[] =
    "usage: varnok-wine-bench overhead FOLDER AxZ...\n"
    "       varnok-wine-bench load DLL [NOLOG-DLL]\n"
    "       varnok-wine-bench memory DLL MIB\n"
    "\n"
    "overhead  for each size, A addresses in a message and Z zones: loads FOLDER\\z<Z>\\varnok.dll\n"
    "          and FOLDER\\z<Z>\\varnok-nolog.dll (whose log cannot be opened), then times, in\n"
    "          turn, a check by each and the bare lookups of the same names (one WSAStartup,\n"
    "          the gethostbyname calls, one WSACleanup); prints the medians. With Z = 0 (an\n"
    "          empty zone list) nothing is looked up, and the check's own work remains\n"
    "load      times the load of DLL and its first check on a message with one address, with\n"
    "          the process's working set and private bytes around the load; then the load of\n"
    "          NOLOG-DLL, a copy whose log cannot be opened\n"
    "memory    the peak memory of one check over a message of MIB MiB with bare LF lines (no\n"
    "          header end) and three addresses, before and after the call\n"
    "The messages' addresses are 10.1.0.1 upward. A lookup leaves the machine unless the DNS\n"
    "sandbox serves the zones, so this program runs only where VARNOK_SANDBOX=1.\n";

static double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

static double Median(std::vector<double> values)
{
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

// The plug-in loaded as the mail client loads it (client_side/plugin_calls.h), its BKA_ functions
// those of the stand-in host (client_side/host_functions.h): what keeps it out is said here.
static bool LoadPlugin(const std::string& path, PlugIn& plugin)
{
    const DWORD error = varnok_client_side::LoadPlugIn(path.c_str(), plugin);
    if (error) {
        std::fprintf(stderr, "varnok-wine-bench: cannot load %s: error %lu\n", path.c_str(),
                     error);
        return false;
    }
    if (!plugin.Functions[kOnBeforeFilter]) {
        std::fprintf(stderr, "varnok-wine-bench: %s has no BKC_OnBeforeFilter\n", path.c_str());
        FreeLibrary(plugin.Module);
        return false;
    }
    return true;
}

// One check, called as the mail client calls it; returns the hit count of the block's count
// line, -1 if there is none, or when the callee took the wrong argument bytes: no figure of a
// plug-in that breaks the calling convention is worth printing.
static int Check(const PlugIn& plugin, const char* text)
{
    int action = -1;
    char* block = nullptr;
    const DWORD arguments[3] = {Argument(text), Argument(&action), Argument(&block)};
    int removed = 0;
    varnok_client_side::CallCallback(plugin, kOnBeforeFilter, arguments, removed);
    if (!varnok_client_side::RemovedItsArguments(kOnBeforeFilter, removed))
        return -1;
    constexpr auto& kCountLine = varnok::kHitCountLine;
    const char* count = block ? std::strstr(block, kCountLine) : nullptr;
    return count ? std::atoi(count + sizeof kCountLine - 1) : -1;
}

// The lookups a check makes, bare, through the plug-in's own resolver: one start, the names
// in order, one clean-up.
static int BareLookups(const std::vector<std::string>& names)
{
    WinsockResolver.Start();
    int hits = 0;
    for (const std::string& name : names) {
        if (WinsockResolver.Lookup(name.c_str()))
            ++hits;
    }
    WinsockResolver.Cleanup();
    return hits;
}

// The zone list beside a DLL, read and parsed as the plug-in reads and parses it.
static ZoneNames ZonesOf(const std::string& dll, long* file_size = nullptr)
{
    const std::string path = dll.substr(0, dll.rfind('.')) + ".rbl";
    ZoneNames zones;
    ReadZoneListFile(path.c_str(), [&](const char* data, std::size_t size) {
        zones = ParseZoneList(data, size);
    });
    struct _stat file;
    if (file_size && _stat(path.c_str(), &file) == 0)
        *file_size = file.st_size;
    return zones;
}

// The query names of a message: those the check itself asks for, in its order, recorded by
// a resolver that resolves nothing and a log that keeps nothing.
static std::vector<std::string>* RecordedNames;
static void RecordNothing() {}
static bool RecordName(const char* name)
{
    RecordedNames->push_back(name);
    return false;
}
static void LogNothing(const char*) {}

static std::vector<std::string> QueryNames(const char* text, const ZoneNames& zones)
{
    std::vector<std::string> names;
    RecordedNames = &names;
    CheckMessage(text, zones, {RecordNothing, RecordName, RecordNothing}, LogNothing);
    RecordedNames = nullptr;
    return names;
}

static std::string Address(int index)
{
    return "10.1." + std::to_string(index / 256) + "." + std::to_string(index % 256);
}

// A header with one Received line per address, the empty line, and a short body.
static std::string MessageWithAddresses(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "Received: from relay.example.net ([" + Address(i) + "])\r\n";
    text += "Subject: figures\r\n\r\nbody\r\n";
    return text;
}

template <class Work>
static double Timed(Work&& work)
{
    const double start = Now();
    work();
    return Now() - start;
}

// About 20,000 lookups per timing and size, and never fewer than 51 repeats.
static int RepeatsFor(size_t queries)
{
    const int repeats = static_cast<int>(20000 / (queries ? queries : 1));
    return std::min(1001, std::max(51, repeats | 1));
}

static double StartupCleanupPair()
{
    std::vector<double> times;
    for (int i = 0; i < 301; ++i) {
        times.push_back(Timed([] {
            WinsockResolver.Start();
            WinsockResolver.Cleanup();
        }));
    }
    return Median(times);
}

// Medians, in seconds. The differences are medians of the differences within one repeat,
// which a slow spell of the machine shifts far less than the difference of two medians.
struct SizeFigures {
    int addresses, zones;
    size_t queries;
    double check, nolog, bare;
    double check_over_bare, check_over_nolog, nolog_over_bare;
};

static double MedianDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> differences;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differences.push_back(a[i] - b[i]);
    return Median(differences);
}

// The three timings of one size taken in turn, their order rotated from repeat to repeat, so
// that a drift of the server or the machine falls on all three alike.
static bool MeasureSize(const std::string& folder, int addresses, int zones, SizeFigures& out)
{
    const std::string dir = folder + "\\z" + std::to_string(zones) + "\\";
    PlugIn plugin, nolog;
    if (!LoadPlugin(dir + "varnok.dll", plugin))
        return false;
    if (!LoadPlugin(dir + "varnok-nolog.dll", nolog)) {
        FreeLibrary(plugin.Module);
        return false;
    }
    const std::string message = MessageWithAddresses(addresses);
    const std::vector<std::string> names = QueryNames(message.c_str(), ZonesOf(dir + "varnok.dll"));
    if (static_cast<int>(names.size()) != addresses * zones)
        std::printf("warning: %dx%d makes %u query names, want %d\n", addresses, zones,
                    static_cast<unsigned>(names.size()), addresses * zones);

    // The first round warms up both copies and the resolver, and checks that the check and
    // the bare loop saw the same answers.
    const int bare_hits = BareLookups(names);
    const int check_hits = Check(plugin, message.c_str());
    const int nolog_hits = Check(nolog, message.c_str());
    if (check_hits != bare_hits || nolog_hits != bare_hits)
        std::printf("warning: %dx%d hits: check %d, check without log %d, bare %d\n", addresses,
                    zones, check_hits, nolog_hits, bare_hits);

    std::vector<double> check, without_log, bare;
    const int repeats = RepeatsFor(names.size());
    for (int r = 0; r < repeats; ++r) {
        for (int turn = 0; turn < 3; ++turn) {
            switch ((r + turn) % 3) {
            case 0: check.push_back(Timed([&] { Check(plugin, message.c_str()); })); break;
            case 1: without_log.push_back(Timed([&] { Check(nolog, message.c_str()); })); break;
            case 2: bare.push_back(Timed([&] { BareLookups(names); })); break;
            }
        }
    }
    FreeLibrary(nolog.Module);
    FreeLibrary(plugin.Module);
    out = {addresses, zones, names.size(), Median(check), Median(without_log), Median(bare),
           MedianDifference(check, bare), MedianDifference(check, without_log),
           MedianDifference(without_log, bare)};
    return true;
}

// Least squares of time over queries: time = fixed + per_query * queries.
static void Fit(const std::vector<SizeFigures>& sizes, double SizeFigures::*time, double& fixed,
                double& per_query)
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const SizeFigures& s : sizes) {
        const double x = static_cast<double>(s.queries), y = s.*time;
        n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    per_query = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    fixed = (sy - per_query * sx) / n;
}

// What a log entry costs outside the plug-in: the clock read that every entry makes, whether
// the log is open or not, and the two writes that an open log adds.
static void PrintLogEntryParts(const std::string& folder)
{
    const std::string path = folder + "\\parts.log";
    const int fd = _sopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _SH_DENYNO,
                          _S_IREAD | _S_IWRITE);
    if (fd == -1)
        return;
    static const char kStamp[] = "2024/01/02 03:04:05 ";
    static const char kText[] = "check: 10.1.0.1\r\n";
    std::vector<double> clock, writes;
    for (int i = 0; i < 1001; ++i) {
        clock.push_back(Timed([] {
            SYSTEMTIME now;
            GetLocalTime(&now);
        }));
        writes.push_back(Timed([&] {
            _write(fd, kStamp, sizeof kStamp - 1);
            _write(fd, kText, sizeof kText - 1);
        }));
    }
    _close(fd);
    std::printf("one log entry's parts: GetLocalTime %.1f us, its two _write calls %.1f us "
                "(medians of 1001)\n", Median(clock) * 1e6, Median(writes) * 1e6);
}

static void PrintLookupSizes(const std::vector<SizeFigures>& sizes)
{
    std::printf("%-6s %7s %9s %9s %6s %8s | %8s %6s %6s %6s %11s %10s\n", "size", "queries",
                "check-ms", "bare-ms", "ratio", "us/query", "over-us", "paired", "floor",
                "no-log", "log-us/addr", "rest-us/ad");
    for (const SizeFigures& s : sizes) {
        char size[16];
        std::snprintf(size, sizeof size, "%dx%d", s.addresses, s.zones);
        std::printf("%-6s %7u %9.3f %9.3f %6.3f %8.1f | %8.1f %6.3f %6.3f %6.3f %11.1f %10.1f\n",
                    size, static_cast<unsigned>(s.queries), s.check * 1e3, s.bare * 1e3,
                    s.check / s.bare, s.check * 1e6 / static_cast<double>(s.queries),
                    s.check_over_bare * 1e6, 1 + s.check_over_bare / s.bare,
                    1 + s.check_over_nolog / s.bare, 1 + s.nolog_over_bare / s.bare,
                    s.check_over_nolog * 1e6 / s.addresses,
                    s.nolog_over_bare * 1e6 / s.addresses);
    }
    if (sizes.size() < 2)
        return;
    double fixed, per_query;
    Fit(sizes, &SizeFigures::check, fixed, per_query);
    std::printf("fit over the sizes: check = %.1f us + %.1f us x queries", fixed * 1e6,
                per_query * 1e6);
    Fit(sizes, &SizeFigures::bare, fixed, per_query);
    std::printf("; bare = %.1f us + %.1f us x queries\n", fixed * 1e6, per_query * 1e6);
}

// With no zones there is nothing to look up: what is left is the check's own work, free of
// the lookups' scatter. The bare side is then the start and clean-up pair alone.
static void PrintNoZoneSizes(const std::vector<SizeFigures>& sizes)
{
    std::printf("%-6s %9s %9s %12s %11s\n", "size", "check-us", "no-log-us", "us/address",
                "log-us/addr");
    for (const SizeFigures& s : sizes) {
        char size[16];
        std::snprintf(size, sizeof size, "%dx0", s.addresses);
        std::printf("%-6s %9.1f %9.1f %12.2f %11.2f\n", size, s.check * 1e6, s.nolog * 1e6,
                    s.check_over_bare * 1e6 / s.addresses,
                    s.check_over_nolog * 1e6 / s.addresses);
    }
}

static int Overhead(const std::string& folder, int count, char** specs)
{
    const double pair = StartupCleanupPair();
    std::vector<SizeFigures> lookups, no_zones;
    for (int i = 0; i < count; ++i) {
        int addresses = 0, zones = 0;
        if (std::sscanf(specs[i], "%dx%d", &addresses, &zones) != 2 || addresses < 1
            || addresses > 1000 || zones < 0) {
            std::fprintf(stderr, "varnok-wine-bench: bad size %s, want AxZ\n", specs[i]);
            return 2;
        }
        SizeFigures figures;
        if (!MeasureSize(folder, addresses, zones, figures))
            return 1;
        (zones ? lookups : no_zones).push_back(figures);
    }

    std::printf("WSAStartup + WSACleanup, one pair: %.1f us (median of 301)\n", pair * 1e6);
    PrintLogEntryParts(folder);
    if (!no_zones.empty())
        PrintNoZoneSizes(no_zones);
    if (!lookups.empty())
        PrintLookupSizes(lookups);
    return 0;
}

struct Memory {
    double working_set, private_bytes, peak_working_set, peak_private;   // KiB
};

static Memory MemoryNow()
{
    const varnok_support::ProcessMemory memory = varnok_support::ProcessMemoryNow();
    return {memory.WorkingSet / 1024.0, memory.PrivateBytes / 1024.0,
            memory.PeakWorkingSet / 1024.0, memory.PeakPrivateBytes / 1024.0};
}

static int Load(const std::string& dll, const char* nolog_dll)
{
    long file_size = 0;
    const ZoneNames zones = ZonesOf(dll, &file_size);
    std::printf("zone list: %ld bytes, %u zones\n", file_size, static_cast<unsigned>(zones.size()));

    // The mail client is a window program: user32.dll, which the plug-in imports for its
    // message boxes, is loaded long before any plug-in. Loading it here first keeps its
    // start-up out of the plug-in's figures.
    LoadLibraryA("user32.dll");
    const Memory before = MemoryNow();
    PlugIn plugin;
    const double start = Now();
    if (!LoadPlugin(dll, plugin))
        return 1;
    const double load = Now() - start;
    const Memory after = MemoryNow();
    std::printf("load: %.1f ms\n", load * 1e3);
    std::printf("working set: %.0f KiB before, %.0f KiB after (+%.0f)\n", before.working_set,
                after.working_set, after.working_set - before.working_set);
    std::printf("private bytes: %.0f KiB before, %.0f KiB after (+%.0f)\n", before.private_bytes,
                after.private_bytes, after.private_bytes - before.private_bytes);

    const std::string message = MessageWithAddresses(1);
    const std::vector<std::string> names = QueryNames(message.c_str(), zones);
    int hits = 0;
    const double first = Timed([&] { hits = Check(plugin, message.c_str()); });
    const double second = Timed([&] { Check(plugin, message.c_str()); });
    int bare_hits = 0;
    const double bare = Timed([&] { bare_hits = BareLookups(names); });
    const double queries = static_cast<double>(names.size());
    std::printf("first check: 1 address, %u queries, %d hits, %.1f ms, %.1f us/query\n",
                static_cast<unsigned>(names.size()), hits, first * 1e3, first * 1e6 / queries);
    std::printf("second check: %.1f ms, %.1f us/query; bare lookups: %d hits, %.1f ms, "
                "%.1f us/query\n", second * 1e3, second * 1e6 / queries, bare_hits, bare * 1e3,
                bare * 1e6 / queries);
    FreeLibrary(plugin.Module);

    if (nolog_dll) {
        PlugIn nolog;
        const double nolog_start = Now();
        if (!LoadPlugin(nolog_dll, nolog))
            return 1;
        std::printf("load with the log's open failing: %.1f ms (its message box included, which "
                    "returns at once without a display)\n", (Now() - nolog_start) * 1e3);
        FreeLibrary(nolog.Module);
    }
    return 0;
}

// A message of size bytes and its NUL, written in place: three Received lines, then lines of
// letters; every line ends in a bare LF, so the header never ends and the scan reads it all.
static void FillBigMessage(std::vector<char>& text, size_t size)
{
    text.assign(size + 1, '\0');
    std::string head;
    for (int i = 1; i <= 3; ++i)
        head += "Received: from relay.example.net ([" + Address(i) + "])\n";
    std::memcpy(text.data(), head.data(), std::min(head.size(), size));
    for (size_t i = head.size(); i < size; ++i)
        text[i] = (i % 64 == 63) ? '\n' : 'x';
}

// Wine takes the peak working set from the kernel's high-water mark, a true peak. Whether its
// peak private bytes are one too is shown, not assumed: touch 16 MiB, free it, look again.
static void ProbePeakPrivate()
{
    const Memory before = MemoryNow();
    const size_t size = 16u << 20;
    char* area = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (!area)
        return;
    std::memset(area, 1, size);
    VirtualFree(area, 0, MEM_RELEASE);
    const Memory after = MemoryNow();
    std::printf("probe, 16 MiB touched and freed: peak working set +%.0f KiB, peak private +%.0f "
                "KiB (%s)\n", after.peak_working_set - before.peak_working_set,
                after.peak_private - before.peak_private,
                after.peak_private - before.peak_private >= 16 * 1024 - 64
                    ? "a true peak" : "not a peak here: it follows the current figure");
}

static int MemoryOfCheck(const std::string& dll, unsigned long mib)
{
    PlugIn plugin;
    if (!LoadPlugin(dll, plugin))
        return 1;
    // A small check first, so that the resolver's first-use cost is not counted against the scan.
    Check(plugin, MessageWithAddresses(3).c_str());

    std::vector<char> text;
    FillBigMessage(text, static_cast<size_t>(mib) << 20);
    const Memory before = MemoryNow();
    int hits = 0;
    const double time = Timed([&] { hits = Check(plugin, text.data()); });
    const Memory after = MemoryNow();
    std::printf("%lu MiB: check %.1f ms (%.0f MiB/s), %d hits; peak working set %.0f -> %.0f KiB "
                "(+%.0f); peak private %.0f -> %.0f KiB (+%.0f); working set now %.0f KiB\n", mib,
                time * 1e3, mib / time, hits, before.peak_working_set, after.peak_working_set,
                after.peak_working_set - before.peak_working_set, before.peak_private,
                after.peak_private, after.peak_private - before.peak_private, after.working_set);
    FreeLibrary(plugin.Module);
    ProbePeakPrivate();
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const char* sandbox = std::getenv("VARNOK_SANDBOX");
    if (!sandbox || std::strcmp(sandbox, "1") != 0) {
        std::fprintf(stderr, "varnok-wine-bench: not in the DNS sandbox; run it through "
                             "scripts/run-in-wine-sandbox.sh\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    const std::string mode = argv[1];
    if (mode == "overhead" && argc >= 4)
        return Overhead(argv[2], argc - 3, argv + 3);
    if (mode == "load" && (argc == 3 || argc == 4))
        return Load(argv[2], argc == 4 ? argv[3] : nullptr);
    if (mode == "memory" && argc == 4)
        return MemoryOfCheck(argv[2], std::strtoul(argv[3], nullptr, 10));
    std::fputs(kUsage, stderr);
    return 2;
}
