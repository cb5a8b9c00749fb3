// Answering a lesson from the response cache against decoding the same lesson from its JSON reply
// in memory. The cache hit is what a caching wrapper does: contains, then get, of a
// GetSetWithDetails; the entry is read from its file (BM_CacheHit) or, when it was one of the last
// 20 written, from memory (BM_CacheHitRecent). The decoding is the JSON responder's road minus
// its timer: gzip test, key renaming, parsing, the answers reviver and the typed decoding.
// Goal: a cache hit costs less than decoding the reply (ratio below 1).
#include "client/RegisterClassAliasses.h"
#include "client/api/call/LessonCalls.h"
#include "client/api/internal/JSONUtil.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/ObjectFileStore.h"
#include "client/api/ResponseCache.h"
#include "client/model/Set.h"
#include "client/utils/json/JsonDecoder.h"
#include "LessonReply.h"
#include "RatioReporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace client;

namespace {

constexpr int kFlashcards = 500;

const QByteArray& reply() {
    static const QByteArray bytes = benchdata::lessonReply(kFlashcards);
    return bytes;
}

QVariant decodeReply(const QByteArray& body) {
    JsonTree tree = JSONUtil::parse(JSONUtil::decodeGzip(body), JSONUtil::ONE_ANSWER_SET().get(),
                                    JSONUtil::SET_WITH_DETAILS().get());
    tree.root()->insert(tree, "etag", tree.makeNull());
    return JsonDecoder::decodeSync(QMetaType::fromType<SetWithDetails>(), tree);
}

// A user's cache in a folder of its own that holds the lesson, as a good reply stored it.
struct CachedLesson {
    QTemporaryDir storage;
    std::shared_ptr<ResponseCache> cache;
    GetSetWithDetails command{4711, QStringLiteral("90")};

    CachedLesson() {
        RegisterClassAliasses::touch();
        CacheFactory::setStorageDirectory(storage.path());
        cache = CacheFactory::getResponseCache(QStringLiteral("bench"));
        const QVariant lesson = decodeReply(reply());
        if (lesson.value<SetWithDetails>().flashcards.size() != kFlashcards)
            std::abort();
        cache->put(lesson, command);
    }
};

CachedLesson& cachedLesson() {
    static CachedLesson lesson;
    return lesson;
}

void answerFromCache(benchmark::State& state) {
    CachedLesson& lesson = cachedLesson();
    // Another command of equal identity, as a screen would make it.
    const GetSetWithDetails asked(4711, QStringLiteral("180"));
    for (auto _ : state) {
        QVariant value;
        if (lesson.cache->contains(asked))
            value = lesson.cache->get(asked);
        if (value.metaType() != QMetaType::fromType<SetWithDetails>())
            state.SkipWithError("no lesson in the cache");
        benchmark::DoNotOptimize(value);
    }
}

} // namespace

static void BM_CacheHit(benchmark::State& state) {
    cachedLesson();
    ObjectFileStore::forgetMemoryCopies();  // load never brings a copy back: every get reads the file
    answerFromCache(state);
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMillisecond);

static void BM_CacheHitRecent(benchmark::State& state) {
    CachedLesson& lesson = cachedLesson();
    lesson.cache->put(lesson.cache->get(lesson.command), lesson.command);  // written again: in memory
    answerFromCache(state);
}
BENCHMARK(BM_CacheHitRecent)->Unit(benchmark::kMillisecond);

static void BM_JsonDecode(benchmark::State& state) {
    cachedLesson();
    const QByteArray& body = reply();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeReply(body));
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
}
BENCHMARK(BM_JsonDecode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string lesson = std::to_string(kFlashcards) + "-flashcard lesson; ";
    return benchdata::runWithRatios(argc, argv, {
        {"BM_CacheHit", "BM_JsonDecode", lesson + "cache hit / JSON decoding", "below 1"},
        {"BM_CacheHitRecent", "BM_JsonDecode", lesson + "cache hit from memory / JSON decoding", "below 1"},
    });
}
