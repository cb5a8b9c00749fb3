// Typed decoding of a lesson reply against the bare parse of the same bytes. The typed road is the
// JSON responder's minus its timer: gzip test, key renaming, parsing, the answers reviver and the
// decoding into SetWithDetails. Goal: at most twice the bare QJsonDocument parse.
#include "client/api/internal/JSONUtil.h"
#include "client/model/ModelTypes.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecoder.h"
#include "LessonReply.h"
#include "RatioReporter.h"

#include <QJsonDocument>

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

static void BM_TypedDecode(benchmark::State& state) {
    const QByteArray& body = reply();
    for (auto _ : state) {
        const QByteArray text = JSONUtil::SET_WITH_DETAILS()->transform(JSONUtil::decodeGzip(body));
        JsonTree tree = JSONUtil::parse(text, JSONUtil::ONE_ANSWER_SET().get());
        tree.root()->insert(tree, "etag", tree.makeNull());
        QVariant set = JsonDecoder::decodeSync(QMetaType::fromType<SetWithDetails>(), tree);
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_TypedDecode)->Unit(benchmark::kMillisecond);

// The stages of the typed road, to see where its time goes.
static void BM_StageTransform(benchmark::State& state) {
    const QByteArray& body = reply();
    for (auto _ : state)
        benchmark::DoNotOptimize(JSONUtil::SET_WITH_DETAILS()->transform(JSONUtil::decodeGzip(body)));
}
BENCHMARK(BM_StageTransform)->Unit(benchmark::kMillisecond);

static void BM_StageParse(benchmark::State& state) {
    const QByteArray text = JSONUtil::SET_WITH_DETAILS()->transform(reply());
    for (auto _ : state)
        benchmark::DoNotOptimize(JsonTree::parse(text));
}
BENCHMARK(BM_StageParse)->Unit(benchmark::kMillisecond);

static void BM_StageRevive(benchmark::State& state) {
    const QByteArray text = JSONUtil::SET_WITH_DETAILS()->transform(reply());
    for (auto _ : state) {
        state.PauseTiming();
        JsonTree tree = JsonTree::parse(text);
        state.ResumeTiming();
        JSONUtil::ONE_ANSWER_SET()->revive(tree);
        state.PauseTiming();
        tree = JsonTree();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StageRevive)->Unit(benchmark::kMillisecond);

static void BM_StageDecode(benchmark::State& state) {
    const QByteArray text = JSONUtil::SET_WITH_DETAILS()->transform(reply());
    for (auto _ : state) {
        state.PauseTiming();
        JsonTree tree = JSONUtil::parse(text, JSONUtil::ONE_ANSWER_SET().get());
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
    return benchdata::runWithRatios(argc, argv, {
        {"BM_TypedDecode", "BM_QJsonParse",
         "reply: " + std::to_string(reply().size()) + " bytes; typed decoding / QJsonDocument parse", "at most 2"},
    });
}
