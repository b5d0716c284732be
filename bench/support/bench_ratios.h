#pragma once
// The goals of a benchmark program, printed after Google Benchmark's own report as
// one line each, "ratio NAME VALUE", which scripts/bench gathers. Use in place of
// BENCHMARK_MAIN():
//
//   int main(int argc, char** argv) {
//       return tr70::bench::RunWithRatios(argc, argv, {
//           tr70::bench::TimeRatio{"exchange_vs_raw", "BM_Exchange", "BM_RawExchange"}});
//   }
//
// A benchmark measured with repetitions contributes its minimum when it computes one
// (MinStatistic below), else its median. Repetitions of different benchmarks run
// interleaved in random order unless the command line says otherwise.

#include <string>
#include <variant>
#include <vector>

namespace tr70::bench {

// Time per iteration of one benchmark divided by that of another: wall-clock time,
// or the CPU time the benchmark measured (all threads of the process with
// ->MeasureProcessCPUTime(), which stays steady while other programs load the machine).
struct TimeRatio {
    enum class Clock { kReal, kCpu };
    std::string name;
    std::string numerator;    // benchmark function name, e.g. "BM_Exchange"
    std::string denominator;
    Clock clock = Clock::kReal;
};

// A user counter a benchmark reports, printed as it is.
struct CounterValue {
    std::string name;
    std::string benchmark;
    std::string counter;
};

using Goal = std::variant<TimeRatio, CounterValue>;

// For ->ComputeStatistics("min", tr70::bench::MinOf).
double MinOf(const std::vector<double>& values);

// Runs the benchmarks selected by the command line, then prints the goals' lines.
// A goal whose benchmarks did not run is left out. Returns the process exit code.
int RunWithRatios(int argc, char** argv, const std::vector<Goal>& goals);

}  // namespace tr70::bench
