// Benchmark of the header scan beside a naive extractor of the same addresses (std::regex
// finding dotted quads in the header part), over the same bytes in the same run, so that the
// ratio is read at once. Also states what one call allocates, counted by operator new.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <regex>
#include <string>

#include <unistd.h>

#include "bench/scan_inputs.h"
#include "check/header_scan.h"

using varnok_bench::ScanInput;

// Every allocation of the process is counted here; a call's share is the difference across
// it. Counting, not timing: the figure is exact and does not depend on the machine.
static std::size_t g_allocations = 0;

// All three are kept out of line: once the compiler sees malloc() inside new and free()
// inside delete, it takes the pairs of a container for mismatched and warns.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

int ScanCount(const char* text)
{
    int found = 0;
    varnok::ScanHeader(text, [&](const char*, const int*) { ++found; });
    return found;
}

// The naive way: find the header end, then let a regular expression find the dotted quads.
int RegexCount(const char* text)
{
    static const std::regex kDottedQuad("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}");
    const char* end = std::strstr(text, "\r\n\r\n");
    end = end ? end + 4 : text + std::strlen(text);
    int found = 0;
    for (std::cregex_iterator it(text, end, kDottedQuad), last; it != last; ++it)
        ++found;
    return found;
}

// Runs one extractor over one input: bytes per second over the scanned part, the addresses
// found (which must be those the generator wrote) and the allocations of one call.
void RunExtractor(benchmark::State& state, int (*extract)(const char*), const ScanInput* input)
{
    const std::size_t before = g_allocations;
    const int found = extract(input->text.c_str());
    const std::size_t allocations = g_allocations - before;
    if (found != input->addresses) {
        char message[128];
        std::snprintf(message, sizeof message, "found %d addresses, want %d", found,
                      input->addresses);
        state.SkipWithError(message);
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(extract(input->text.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->scanned));
    state.counters["addresses"] = found;
    state.counters["allocs/call"] = static_cast<double>(allocations);
}

// The console report as usual, keeping each run's bytes per second for the ratio lines.
// Colours only on a terminal, so that a saved report stays plain text.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            else if (run.run_type == Run::RT_Iteration)
                bytes_per_second[run.benchmark_name()] = run.counters.at("bytes_per_second");
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> bytes_per_second;
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv)
{
    static const ScanInput header = varnok_bench::MakeHeaderMessage();
    static const ScanInput unended = varnok_bench::MakeUnendedText();
    const std::pair<const char*, const ScanInput*> inputs[] = {{"header64k", &header},
                                                               {"text4m", &unended}};
    for (const auto& [name, input] : inputs) {
        benchmark::RegisterBenchmark((std::string("Scan/") + name).c_str(), RunExtractor,
                                     ScanCount, input);
        benchmark::RegisterBenchmark((std::string("Regex/") + name).c_str(), RunExtractor,
                                     RegexCount, input);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double kMiB = 1024.0 * 1024.0;
    std::printf("\n");
    for (const auto& [name, input] : inputs) {
        const auto scan = reporter.bytes_per_second.find(std::string("Scan/") + name);
        const auto regex = reporter.bytes_per_second.find(std::string("Regex/") + name);
        if (scan == reporter.bytes_per_second.end() || regex == reporter.bytes_per_second.end())
            continue;       // filtered out, or skipped after a wrong count
        std::printf("%-10s scan %7.1f MiB/s, regex %6.1f MiB/s: the scan is %.1fx the regex, "
                    "%d addresses each\n",
                    name, scan->second / kMiB, regex->second / kMiB, scan->second / regex->second,
                    input->addresses);
    }
    if (reporter.failed) {
        std::printf("an extractor found a different number of addresses: see above\n");
        return 1;
    }
    return 0;
}
