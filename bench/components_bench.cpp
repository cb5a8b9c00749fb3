// Shared components. A 15-second dictation (16 kHz float samples) encoded as the 8000 Hz WAV
// upload, against copying the same samples (the least any encoder must do); reported.
#include "app/utils/WaveEncoder.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const std::vector<float>& dictation15s() {
    static const std::vector<float> samples = [] {
        std::vector<float> s(15 * 16000);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = float(0.6 * std::sin(double(i) * 0.07) * std::sin(double(i) * 0.0011));
        return s;
    }();
    return samples;
}

} // namespace

static void BM_WaveEncode15s(benchmark::State& state) {
    const std::vector<float>& samples = dictation15s();
    app::WaveEncoder encoder;
    for (auto _ : state) {
        const QByteArray& file = encoder.encode(samples, 1, 16, 8000);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
}
BENCHMARK(BM_WaveEncode15s)->Unit(benchmark::kMicrosecond);

static void BM_CopySamples15s(benchmark::State& state) {
    const std::vector<float>& samples = dictation15s();
    std::vector<float> copy(samples.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), samples.data(), samples.size() * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
}
BENCHMARK(BM_CopySamples15s)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchdata::RatioReporter reporter({
        {"BM_WaveEncode15s", "BM_CopySamples15s", "15 s dictation: WAV encoding / copying the samples", "reported"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
