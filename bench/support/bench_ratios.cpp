#include "support/bench_ratios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <map>
#include <unistd.h>

namespace tr70::bench {
namespace {

struct Result {
    double realTime = 0;  // per iteration, in seconds
    double cpuTime = 0;
    benchmark::UserCounters counters;
    int rank = -1;        // which kind of run it came from, see Rank
};

// Which run stands for a benchmark: its "min" over repetitions (the least disturbed
// by other load on the machine), else its median, else a single run.
int Rank(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.run_type == Run::RT_Iteration) return 0;
    if (run.aggregate_name == "median") return 1;
    if (run.aggregate_name == "min") return 2;
    return -1;
}

// Google Benchmark's console report, keeping each benchmark's result as well.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const int rank = Rank(run);
            if (rank < 0) continue;
            Result& result = results[run.run_name.function_name];
            if (rank < result.rank) continue;
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            result.realTime = run.GetAdjustedRealTime() * unit;
            result.cpuTime = run.GetAdjustedCPUTime() * unit;
            result.counters = run.counters;
            result.rank = rank;
        }
    }
    std::map<std::string, Result> results;
};

}  // namespace

double MinOf(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

int RunWithRatios(int argc, char** argv, const std::vector<Goal>& goals) {
    // Repetitions of the benchmarks being compared run interleaved in random order, so
    // a burst of load on the machine does not fall on one side only.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0) given = true;
    if (!given) args.insert(args.begin() + 1, interleave.data());
    argc = int(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RecordingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                     : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& results = reporter.results;
    for (const Goal& goal : goals) {
        if (const auto* ratio = std::get_if<TimeRatio>(&goal)) {
            const auto num = results.find(ratio->numerator);
            const auto den = results.find(ratio->denominator);
            if (num == results.end() || den == results.end()) continue;
            const bool cpu = ratio->clock == TimeRatio::Clock::kCpu;
            const double over = cpu ? num->second.cpuTime : num->second.realTime;
            const double under = cpu ? den->second.cpuTime : den->second.realTime;
            if (under <= 0) continue;
            std::printf("ratio %s %.4f\n", ratio->name.c_str(), over / under);
        } else {
            const auto& value = std::get<CounterValue>(goal);
            const auto it = results.find(value.benchmark);
            if (it == results.end()) continue;
            const auto counter = it->second.counters.find(value.counter);
            if (counter == it->second.counters.end()) continue;
            std::printf("ratio %s %.6f\n", value.name.c_str(), double(counter->second.value));
        }
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace tr70::bench
