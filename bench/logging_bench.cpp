// A log call whose level is off should cost about as much as the level test itself.
#include "platform/logging/Log.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

class NullTarget : public LogTarget {
public:
    // Using the message's length keeps the compiler from discarding the event's text as unused,
    // while adding next to no cost.
    void logEvent(const LogEvent& event) override { benchmark::DoNotOptimize(event.message.size()); }
};

struct Setup {
    Setup() {
        auto t = std::make_shared<NullTarget>();
        t->setLevel(LogLevel::Info);
        Log::addTarget(t);
    }
};

// The first call adds the target, then fetches the logger; later calls reuse both, so the three
// benchmarks share one target and never add a second. Its Info level is what turns debug() off and
// leaves info() on.
LoggerPtr logger() {
    static Setup setup;
    static LoggerPtr log = Log::getLogger("bench");
    return log;
}

// Built once, outside the loops, so that making the strings isn't counted as part of a log call.
const QString kMethod = QStringLiteral("GET");
const QString kUrl = QStringLiteral("https://127.0.0.1:8443/api/folders");

} // namespace

// Baseline: only the level test.
static void BM_LevelTest(benchmark::State& state) {
    auto log = logger();
    for (auto _ : state)
        benchmark::DoNotOptimize(log->isDebugEnabled());
}
BENCHMARK(BM_LevelTest);

static void BM_DebugOff(benchmark::State& state) {
    auto log = logger();
    for (auto _ : state)
        log->debug("Calling {0} {1} with parameters {2}", kMethod, kUrl, 42);
}
BENCHMARK(BM_DebugOff);

static void BM_InfoOn(benchmark::State& state) {
    auto log = logger();
    for (auto _ : state)
        log->info("Calling {0} {1} with parameters {2}", kMethod, kUrl, 42);
}
BENCHMARK(BM_InfoOn);

int main(int argc, char** argv) {
    return benchdata::runWithRatios(argc, argv, {
        {"BM_DebugOff", "BM_LevelTest", "a debug call that is off / the level test", "about 1"},
        {"BM_InfoOn", "BM_LevelTest", "an info call written to a target / the level test", "reported"},
    });
}
