#pragma once

// Prints the runs as usual and then the ratios of benchmark times measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchdata {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string numerator;    // benchmark names
        std::string denominator;
        std::string label;        // printed before the value
        std::string goal;         // printed after it
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : m_ratios) {
            const auto top = m_times.find(ratio.numerator);
            const auto bottom = m_times.find(ratio.denominator);
            if (top != m_times.end() && bottom != m_times.end() && bottom->second > 0)
                std::printf("%s = %.2f (goal: %s)\n", ratio.label.c_str(), top->second / bottom->second,
                            ratio.goal.c_str());
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
};

} // namespace benchdata
