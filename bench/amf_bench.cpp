// AMF 3 encoding and decoding of typed records against Qt's CBOR of the same data, in one run.
// The ratios printed at the end are what counts.

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "RatioReporter.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <benchmark/benchmark.h>

using namespace platform;

namespace bench {

// Q_GADGET gives the struct a static meta-object without making it a QObject, so it stays a
// copyable value that fits in a QVariant and a QList.
struct Side {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString smallImage MEMBER smallImage)
public:
    // The public label is repeated because Q_GADGET leaves the access private. The order of these
    // fields matters: makeSide and sideFromCbor fill them by position, and since they share one
    // type, a swap would still compile and mix up the texts.
    QString text, hint, link, image, smallImage;
    // Card's defaulted comparison needs this one, and Page's needs Card's.
    bool operator==(const Side&) const = default;
};

struct Card {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(Side question MEMBER question)
    Q_PROPERTY(Side answer MEMBER answer)
public:
    int id = 0;
    Side question, answer;
    bool operator==(const Card&) const = default;
};

struct Page {
    Q_GADGET
    Q_PROPERTY(QList<Card> items MEMBER items)
public:
    QList<Card> items;
    bool operator==(const Page&) const = default;
};

}  // namespace bench

using namespace bench;

namespace {

// Each record holds two sides, so one page carries 10000 of them. The items per second count
// cards, not sides.
constexpr int kRecords = 5000;

// Must run before a Page is encoded or decoded as AMF. The library may call a benchmark function
// several times, so the static local makes the registration happen once per process.
void registerTypes() {
    static const bool done = [] {
        auto& r = TypeRegistry::instance();
        r.registerType<Side>("bench.Side", "Side");
        r.registerType<Card>("bench.Card", "Card");
        r.registerType<Page>("bench.Page", "Page");
        return true;
    }();
    Q_UNUSED(done);
}

// For i = 7 and "pl" the text is "pl word 7" and the hint "hint for 7". The two sides of a card
// differ only in their text; the other four strings repeat. AMF 3 can write a repeated string as a
// reference, while the CBOR maps here spell each one out, so changing how much repeats can shift
// the ratios.
Side makeSide(int i, const char* lang) {
    const QString n = QString::number(i);
    return Side{QStringLiteral("%1 word %2").arg(QLatin1StringView(lang), n),
                QStringLiteral("hint for %1").arg(n), QStringLiteral("https://example.org/c/%1").arg(n),
                QStringLiteral("https://example.org/i/%1.jpg").arg(n),
                QStringLiteral("https://example.org/i/%1_s.jpg").arg(n)};
}

// Built at the first call and shared by the AMF and CBOR benchmarks, so both formats carry equal
// data. The ids run from 100000 to 104999.
const Page& page() {
    static const Page p = [] {
        Page page;
        for (int i = 0; i < kRecords; ++i)
            page.items.append(Card{100000 + i, makeSide(i, "pl"), makeSide(i, "en")});
        return page;
    }();
    return p;
}

// The keys must match those read in sideFromCbor: a key that is absent there gives an undefined
// value, whose toString() is an empty string, not an error.
QCborMap sideToCbor(const Side& s) {
    return QCborMap{{QStringLiteral("text"), s.text},
                    {QStringLiteral("hint"), s.hint},
                    {QStringLiteral("link"), s.link},
                    {QStringLiteral("image"), s.image},
                    {QStringLiteral("smallImage"), s.smallImage}};
}

// Builds the whole value tree first and then serialises it, so BM_CborEncode times both steps.
QByteArray cborEncode(const Page& page) {
    QCborArray items;
    for (const Card& c : page.items)
        items.append(QCborMap{{QStringLiteral("id"), c.id},
                              {QStringLiteral("question"), sideToCbor(c.question)},
                              {QStringLiteral("answer"), sideToCbor(c.answer)}});
    return QCborValue(QCborMap{{QStringLiteral("items"), items}}).toCbor();
}

Side sideFromCbor(const QCborMap& m) {
    return Side{m.value(QLatin1StringView("text")).toString(),
                m.value(QLatin1StringView("hint")).toString(),
                m.value(QLatin1StringView("link")).toString(),
                m.value(QLatin1StringView("image")).toString(),
                m.value(QLatin1StringView("smallImage")).toString()};
}

void BM_AmfEncode(benchmark::State& state) {
    registerTypes();
    // Made outside the loop, so wrapping the page in a QVariant is not timed.
    const QVariant value = QVariant::fromValue(page());
    for (auto _ : state) {
        QByteArray bytes = AmfWriter::encode(value);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AmfEncode)->Unit(benchmark::kMillisecond);

void BM_AmfDecode(benchmark::State& state) {
    registerTypes();
    const QByteArray bytes = AmfWriter::encode(QVariant::fromValue(page()));
    // Shown beside the time, to set the AMF size against the one BM_CborDecode reports.
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        QVariant v;
        if (!AmfReader::decode(bytes, v))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(v.constData());
        // The count is read in place, without copying the Page out of the variant. A decode that
        // yields fewer or more records is reported as an error instead of passing as a fast
        // result.
        if (static_cast<const Page*>(v.constData())->items.size() != kRecords)
            state.SkipWithError("wrong record count");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AmfDecode)->Unit(benchmark::kMillisecond);

void BM_CborEncode(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray bytes = cborEncode(page());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CborEncode)->Unit(benchmark::kMillisecond);

// Qt's own decoding of the same data into its value tree.
void BM_CborDecode(benchmark::State& state) {
    const QByteArray bytes = cborEncode(page());
    state.counters["bytes"] = double(bytes.size());
    for (auto _ : state) {
        QCborValue v = QCborValue::fromCbor(bytes);
        benchmark::DoNotOptimize(&v);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CborDecode)->Unit(benchmark::kMillisecond);

// The CBOR tree copied by hand into the same records, for comparison with typed AMF decoding.
void BM_CborDecodeToRecords(benchmark::State& state) {
    const QByteArray bytes = cborEncode(page());
    for (auto _ : state) {
        // Each conversion gives an empty container when the type does not fit, so bytes that fail
        // to parse end as zero items.
        const QCborArray items = QCborValue::fromCbor(bytes).toMap().value(QLatin1StringView("items")).toArray();
        Page p;
        // Reserving once keeps regrowth of the list out of the comparison.
        p.items.reserve(items.size());
        for (const QCborValue& item : items) {
            const QCborMap m = item.toMap();
            // toInteger() returns 64 bits; the ids made by page() fit in an int.
            p.items.append(Card{int(m.value(QLatin1StringView("id")).toInteger()),
                                sideFromCbor(m.value(QLatin1StringView("question")).toMap()),
                                sideFromCbor(m.value(QLatin1StringView("answer")).toMap())});
        }
        benchmark::DoNotOptimize(p.items.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CborDecodeToRecords)->Unit(benchmark::kMillisecond);

}  // namespace

// The names must equal those given to BENCHMARK, because the times are looked up by them; a ratio
// with a side that did not run is not printed. If BM_AmfDecode takes 4 ms and BM_CborDecode 10 ms,
// the first line shows 0.40. The goal is only printed text: missing it does not change the exit
// status.
int main(int argc, char** argv) {
    return benchdata::runWithRatios(argc, argv, {
        {"BM_AmfDecode", "BM_CborDecode", "typed AMF 3 decoding / CBOR decoding", "at most 0.5"},
        {"BM_AmfDecode", "BM_CborDecodeToRecords", "typed AMF 3 decoding / CBOR decoding to records", "below 1"},
        {"BM_AmfEncode", "BM_CborEncode", "typed AMF 3 encoding / CBOR encoding", "below 1"},
    });
}

#include "amf_bench.moc"
