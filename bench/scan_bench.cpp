// Benchmark of the header scan beside the table scan it replaced and a naive extractor of the
// same addresses (std::regex finding dotted quads in the header part), over the same bytes in
// the same run, so that the ratios are read at once; and beside the machine's memory read
// speed, the limit. Also states what one call allocates, counted by operator new.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/scan_inputs.h"
#include "bench/table_scan.h"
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

constexpr std::size_t kMemchrBytes = 64u << 20;

int ScanCount(const char* text)
{
    int found = 0;
    varnok::ScanHeader(text, [&](const char*, const int*) { ++found; });
    return found;
}

// The scan as it was before SSE2, kept here so that the gain is read in the same run.
int TableScanCount(const char* text)
{
    int found = 0;
    varnok_bench::TableScanHeader(text, [&](const char*, const int*) { ++found; });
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

// Runs one extractor over one input: bytes per second over the scanned parts, the addresses
// found (which must be those the generator wrote) and the allocations of one call.
void RunExtractor(benchmark::State& state, int (*extract)(const char*), const ScanInput* input)
{
    const std::size_t before = g_allocations;
    int found = 0;
    for (const std::string& text : input->texts)
        found += extract(text.c_str());
    const std::size_t allocations = (g_allocations - before) / input->texts.size();
    if (found != input->addresses) {
        char message[128];
        std::snprintf(message, sizeof message, "found %d addresses, want %d", found,
                      input->addresses);
        state.SkipWithError(message);
        return;
    }
    for (auto _ : state) {
        for (const std::string& text : input->texts)
            benchmark::DoNotOptimize(extract(text.c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->scanned));
    state.counters["addresses"] = found;
    state.counters["allocs/call"] = static_cast<double>(allocations);
}

// The machine's memory read speed, the limit of any scan of a text that is not in a cache:
// memchr looking for a byte that is not there over 64 MiB, far more than the caches hold.
void RunMemchr(benchmark::State& state)
{
    static const std::string area(kMemchrBytes, 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(area.data(), 0, area.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * area.size()));
}

// The console report as usual, keeping each benchmark's bytes per second for the ratio lines:
// its run's, or with --benchmark_repetitions the median of its runs, which is reported after
// them. Colours only on a terminal, so that a saved report stays plain text.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed = true;
            else if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                bytes_per_second[run.run_name.str()] = run.counters.at("bytes_per_second");
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> bytes_per_second;
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv)
{
    // Made once, before any run, and kept for the benchmarks' whole life.
    static std::vector<std::pair<const char*, ScanInput>> inputs;
    for (const varnok_bench::NamedScanInput& named : varnok_bench::kScanInputs)
        inputs.emplace_back(named.name, named.make());
    const std::pair<const char*, int (*)(const char*)> extractors[] = {
        {"Scan", ScanCount}, {"TableScan", TableScanCount}, {"Regex", RegexCount}};
    for (const auto& [name, input] : inputs) {
        for (const auto& [extractor, extract] : extractors)
            benchmark::RegisterBenchmark((std::string(extractor) + "/" + name).c_str(),
                                         RunExtractor, extract, &input);
    }
    benchmark::RegisterBenchmark("Memchr/64m", RunMemchr);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double kMiB = 1024.0 * 1024.0;
    const auto speed = [&](const std::string& name) {
        const auto it = reporter.bytes_per_second.find(name);
        return it == reporter.bytes_per_second.end() ? 0.0 : it->second;
    };
    const double memory = speed("Memchr/64m");
    std::printf("\n");
    if (memory > 0)
        std::printf("memory read (memchr over 64 MiB): %.1f MiB/s\n", memory / kMiB);
    for (const auto& [name, input] : inputs) {
        const double scan = speed(std::string("Scan/") + name);
        const double table = speed(std::string("TableScan/") + name);
        const double regex = speed(std::string("Regex/") + name);
        if (scan == 0 || table == 0 || regex == 0)
            continue;       // filtered out, or skipped after a wrong count
        std::printf("%-10s scan %7.1f MiB/s (%.2f of memory read), the table scan %6.1f MiB/s: "
                    "%.2fx; regex %5.1f MiB/s: %.1fx; %d addresses\n",
                    name, scan / kMiB, memory > 0 ? scan / memory : 0.0, table / kMiB,
                    scan / table, regex / kMiB, scan / regex, input.addresses);
    }
    if (reporter.failed) {
        std::printf("an extractor found a different number of addresses: see above\n");
        return 1;
    }
    return 0;
}
