#pragma once

// Runs the benchmarks with Google Benchmark's own reporting (--benchmark_format, --benchmark_out,
// --benchmark_filter all work as usual) and prints, beside it, the ratios of benchmark times
// measured in the same run: after the table on standard output for the console format, on
// standard error for the machine-readable formats, so that their output stays well-formed.
//
//   int main(int argc, char** argv) {
//       return benchdata::runWithRatios(argc, argv, {{"BM_A", "BM_B", "a / b", "below 1"}});
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace benchmark {
// Set by benchmark::Initialize from --benchmark_format (or its environment variable).
extern std::string FLAGS_benchmark_format;
} // namespace benchmark

namespace benchdata {

struct Ratio {
    std::string numerator;    // benchmark names
    std::string denominator;
    std::string label;        // printed before the value
    std::string goal;         // printed after it
};

// Passes everything to the reporter of the chosen format and keeps each benchmark's time (the
// median where there are repetitions).
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {
        const std::string& format = benchmark::FLAGS_benchmark_format;
        if (format == "json") {
            m_inner = std::make_unique<benchmark::JSONReporter>();
        } else if (format == "csv") {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
            m_inner = std::make_unique<benchmark::CSVReporter>();  // kept while the library has it
#pragma GCC diagnostic pop
        } else {
            m_console = true;
            m_inner = std::make_unique<benchmark::ConsoleReporter>(
                isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                      : benchmark::ConsoleReporter::OO_Tabular);
        }
    }

    bool ReportContext(const Context& context) override { return m_inner->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                // In seconds: benchmarks of one ratio may report in different units.
                m_times[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_inner->ReportRuns(runs);
    }

    void Finalize() override {
        m_inner->Finalize();
        std::fflush(stdout);
        FILE* out = m_console ? stdout : stderr;
        for (const Ratio& ratio : m_ratios) {
            const double* top = time(ratio.numerator);
            const double* bottom = time(ratio.denominator);
            if (top && bottom && *bottom > 0)
                std::fprintf(out, "%s = %.2f (goal: %s)\n", ratio.label.c_str(), *top / *bottom,
                             ratio.goal.c_str());
        }
        std::fflush(out);
    }

    // The time of a benchmark of this run; nullptr when it did not run.
    const double* time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? nullptr : &it->second;
    }

private:
    std::vector<Ratio> m_ratios;
    std::unique_ptr<benchmark::BenchmarkReporter> m_inner;
    bool m_console = false;
    std::map<std::string, double> m_times;
};

// The whole main() of a benchmark executable.
inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchdata
