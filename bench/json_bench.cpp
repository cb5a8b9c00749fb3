// Typed decoding of a lesson reply against the bare parse of the same bytes. The typed road is the
// JSON responder's minus its timer: gzip test, key renaming, parsing, the answers reviver and the
// decoding into SetWithDetails. Goal: at most twice the bare QJsonDocument parse.
#include "client/api/internal/JSONUtil.h"
#include "client/model/ModelTypes.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecoder.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace client;

namespace {

// One side of a flashcard as the service writes it: recordings, a picture as a map of the two
// sizes asked for (list size first), one example; now and then a text with an entity.
void appendSide(QByteArray& out, const QByteArray& id, const char* lang, const char* text,
                const char* example, bool withEntity) {
    out += R"({"text":")";
    out += text;
    out += ' ';
    out += id;
    if (withEntity)
        out += " &amp; co";
    out += R"(","audio":"https://m.example.org/a/)" + id + lang + R"(.mp3","meta":{"lang":")" + lang +
           R"("},"doneToday":false,"image":{"90":"https://m.example.org/i/)" + id + lang +
           R"(_90.jpg","720":"https://m.example.org/i/)" + id + lang + R"(_720.jpg"},"examples":[")" +
           example + R"("]})";
}

QByteArray lessonReply(int flashcards) {
    QByteArray out;
    out.reserve(flashcards * 560 + 2048);
    out += R"({"id":4711,"name":"Zwierz\u0119ta domowe","desc":"Lekcja o zwierz\u0119tach w domu",)"
           R"("author":{"id":12,"name":"anna","create":"2011-03-04 10:11:12","lastvisit":"2013-01-02 03:04:05","rank":3},)"
           R"("owner":{"id":12,"name":"anna","create":"2011-03-04 10:11:12","lastvisit":"2013-01-02 03:04:05","rank":3},)"
           R"("private":false,"restricted":false,"create_time":"2012-05-06 07:08:09","update_time":"2013-05-06 07:08:09",)"
           R"("flashcards_count":)";
    out += QByteArray::number(flashcards);
    out += R"(,"q_lang":"pl","q_label":"polski","a_lang":"en","a_label":"angielski","approved":true,)"
           R"("has_sound":true,"has_images":true,"has_examples":true,"url":"https://example.org/set/4711",)"
           R"("image":"https://img.example.org/s/4711.png","fromPackage":0,"remaining":120,"hard":4,"flashcards":[)";
    for (int i = 0; i < flashcards; ++i) {
        const QByteArray id = QByteArray::number(100000 + i);
        if (i)
            out += ',';
        out += R"({"id":)" + id + R"(,"new":)" + (i % 3 ? "false" : "true") + R"(,"question":)";
        appendSide(out, id, "pl", "kot", "Kot \\u015bpi na kanapie.", i % 20 == 0);
        out += R"(,"answers":[)";
        appendSide(out, id, "en", "cat", "The cat sleeps on the sofa.", i % 20 == 10);
        out += R"(,{"text":"kitty","meta":{"lang":"en"}}],"from":"Zwierz\u0119ta"})";
    }
    out += R"(],"tags":[{"id":1,"count":10,"desc":"animals","name":"zwierz\u0119ta"},{"id":2,"count":3,"desc":"home","name":"dom"}]})";
    return out;
}

const QByteArray& reply() {
    static const QByteArray bytes = [] {
        registerModelTypes();
        return lessonReply(2000);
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

namespace {

// Prints the ratio of the typed road to the bare parse after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto typed = m_times.find("BM_TypedDecode");
        const auto bare = m_times.find("BM_QJsonParse");
        if (typed != m_times.end() && bare != m_times.end() && bare->second > 0)
            std::printf("reply: %lld bytes; typed decoding / bare parse = %.2f (goal: at most 2)\n",
                        static_cast<long long>(reply().size()), typed->second / bare->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
