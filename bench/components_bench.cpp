// Shared components.
// - One visible screen of learn rows (lessons of a folder, 480 x 800 at density 240) painted
//   through the list, against the same rows' texts drawn at their places with QPainter alone
//   (BM_LearnRowTextsBare). Goal: at most 2. The UI kit's list frame of plain rows
//   (BM_ListFrameBare, shared with ui_bench) is reported beside it.
// - A 15-second dictation (16 kHz float samples) encoded as the 8000 Hz WAV upload, against
//   copying the same samples (the least any encoder must do); reported.
#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/utils/WaveEncoder.h"
#include "client/model/ModelTypes.h"
#include "client/model/Set.h"
#include "platform/ui/DeviceProfile.h"
#include "ListFrameBare.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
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

constexpr QSize kScreen(480, 800);

QVariantList lessons() {
    QVariantList items;
    for (int i = 0; i < 200; ++i) {
        client::Set s;
        s.id = quint32(i + 1);
        s.shortName = s.name = QStringLiteral("Lesson %1: words of everyday life").arg(i + 1);
        s.flashcards_count = quint32(10 + i % 30);
        s.remaining = quint32(i % 7);
        items << QVariant::fromValue(s);
    }
    return items;
}

// The list the learner sees, scrolled to the middle.
struct LessonScreen {
    app::EmptyAwareList list;
    app::SetInFolderItemRenderer rows;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    LessonScreen() {
        list.setItemRenderer(&rows);
        list.setDataProvider(lessons());
        list.resize(kScreen);
        list.show();
        QCoreApplication::processEvents();
        list.ensureIndexIsVisible(100);
        QCoreApplication::processEvents();
    }
    // The visible rows: their places and their lessons.
    QList<std::pair<QRect, QString>> visible() const {
        QList<std::pair<QRect, QString>> out;
        for (int i = 0; i < list.model()->rowCount(); ++i) {
            const QRect r = list.visualRect(list.model()->index(i, 0));
            if (r.intersects(list.viewport()->rect()))
                out.append({r, list.dataProvider().at(i).value<client::Set>().shortName});
        }
        return out;
    }
};

// Made on first use and dropped by main before the application object goes.
std::unique_ptr<LessonScreen>& screenSlot() {
    static std::unique_ptr<LessonScreen> s;
    return s;
}

LessonScreen& screen() {
    if (!screenSlot())
        screenSlot() = std::make_unique<LessonScreen>();
    return *screenSlot();
}

} // namespace

static void BM_LearnRowPaint(benchmark::State& state) {
    LessonScreen& s = screen();
    for (auto _ : state) {
        s.frame.fill(Qt::white);
        s.list.viewport()->render(&s.frame);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
    state.counters["rows"] = double(s.visible().size());
}
BENCHMARK(BM_LearnRowPaint)->Unit(benchmark::kMillisecond);

// The baseline of the same rows: the lessons' names of the rows in sight, each at its row's
// place, drawn with QPainter alone (a row fill, a separator and one elided line of text).
static void BM_LearnRowTextsBare(benchmark::State& state) {
    const QList<std::pair<QRect, QString>> rows = screen().visible();
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QFontMetrics fm(font);
    for (auto _ : state) {
        QPainter p(&frame);
        p.fillRect(frame.rect(), Qt::white);
        p.setFont(font);
        for (const auto& [rect, text] : rows) {
            p.fillRect(rect, QColor(0xfafafa));
            p.setPen(QColor(0xdddddd));
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            p.setPen(QColor(0x333333));
            const QRect box = rect.adjusted(12, 0, -12, 0);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.horizontalAdvance(text) <= box.width() ? text : fm.elidedText(text, Qt::ElideRight, box.width()));
        }
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_LearnRowTextsBare)->Unit(benchmark::kMillisecond);

// The same screen with every row painted afresh (no row kept from the frame before): the cost of
// the first frame after a scroll brings new rows in. Reported.
static void BM_LearnRowPaintCold(benchmark::State& state) {
    LessonScreen& s = screen();
    for (auto _ : state) {
        s.rows.forgetRows();
        s.frame.fill(Qt::white);
        s.list.viewport()->render(&s.frame);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
}
BENCHMARK(BM_LearnRowPaintCold)->Unit(benchmark::kMillisecond);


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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::disableQtHighDpiScaling();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    client::registerModelTypes();
    platform::ui::Density::Override density(240);
    const int status = benchdata::runWithRatios(argc, argv, {
        {"BM_LearnRowPaint", "BM_LearnRowTextsBare", "a screen of learn rows / the same rows' texts alone", "at most 2"},
        {"BM_LearnRowPaintCold", "BM_LearnRowTextsBare", "a screen of new learn rows / the same rows' texts alone", "reported"},
        {"BM_LearnRowPaint", "BM_ListFrameBare", "a screen of learn rows / a list frame of plain rows", "reported"},
        {"BM_WaveEncode15s", "BM_CopySamples15s", "15 s dictation: WAV encoding / copying the samples", "reported"},
    });
    // The screen's widgets go before the application does.
    screenSlot().reset();
    return status;
}
