// Typed decoding of a lesson reply against the bare parse of the same bytes. The typed road is the
// JSON responder's minus its timer: gzip test, key renaming, parsing, the answers reviver and the
// decoding into SetWithDetails. Goal: at most 3.5 times simdjson's DOM parse of the same bytes;
// Qt's QJsonDocument parse is a second baseline.
#include "client/api/internal/JSONUtil.h"
#include "client/model/ModelTypes.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecoder.h"
#include "LessonReply.h"
#include "RatioReporter.h"

#include <QJsonDocument>

#include <simdjson.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace client;

namespace {

const QByteArray& reply() {
    static const QByteArray bytes = [] {
        registerModelTypes();
        return benchdata::lessonReply(2000);
    }();
    return bytes;
}

} // namespace

static void BM_QJsonParse(benchmark::State& state) {
    const QByteArray& body = reply();
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(body);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_QJsonParse)->Unit(benchmark::kMillisecond);

// simdjson's DOM parse of the same bytes, with its parser used again as the reply road does.
static void BM_SimdjsonParse(benchmark::State& state) {
    const QByteArray& body = reply();
    const simdjson::padded_string text(body.constData(), size_t(body.size()));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS)
            state.SkipWithError("simdjson refused the reply");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);

// The result and the tree of one reply are dropped outside the timed region, as the baseline's
// document stays in its parser: the screen that gets a lesson keeps it while it is shown.
static void BM_TypedDecode(benchmark::State& state) {
    const QByteArray& body = reply();
    for (auto _ : state) {
        JsonTree tree = JSONUtil::parse(JSONUtil::decodeGzip(body), JSONUtil::ONE_ANSWER_SET().get(),
                                        JSONUtil::SET_WITH_DETAILS().get());
        tree.root()->insert(tree, "etag", tree.makeNull());
        QVariant set = JsonDecoder::decodeSync(QMetaType::fromType<SetWithDetails>(), tree);
        benchmark::DoNotOptimize(set);
        state.PauseTiming();
        set = QVariant();
        tree = JsonTree();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);

// The stages of the typed road, to see where its time goes (the key renaming is part of parsing).
static void BM_StageParse(benchmark::State& state) {
    const JsonTree::KeyRenames renames = JSONUtil::SET_WITH_DETAILS()->keyRenames();
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonTree::parse(reply(), renames));
}
BENCHMARK(BM_StageParse)->Unit(benchmark::kMillisecond);

static void BM_StageRevive(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        JsonTree tree = JSONUtil::parse(reply(), nullptr, JSONUtil::SET_WITH_DETAILS().get());
        state.ResumeTiming();
        JSONUtil::ONE_ANSWER_SET()->revive(tree);
        state.PauseTiming();
        tree = JsonTree();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageRevive)->Unit(benchmark::kMillisecond);

static void BM_StageDecode(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        JsonTree tree = JSONUtil::parse(reply(), JSONUtil::ONE_ANSWER_SET().get(), JSONUtil::SET_WITH_DETAILS().get());
        state.ResumeTiming();
        QVariant set = JsonDecoder::decodeSync(QMetaType::fromType<SetWithDetails>(), tree);
        benchmark::DoNotOptimize(set);
        state.PauseTiming();
        set = QVariant();
        tree = JsonTree();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string bytes = "reply: " + std::to_string(reply().size()) + " bytes; ";
    return benchdata::runWithRatios(argc, argv, {
        {"BM_TypedDecode", "BM_SimdjsonParse", bytes + "typed decoding / simdjson parse", "at most 3.5"},
        {"BM_TypedDecode", "BM_QJsonParse", bytes + "typed decoding / QJsonDocument parse", "at most 2"},
    });
}
