#pragma once

// The baseline of a list frame: the texts of the rows in sight of a 1000-row list scrolled to
// its middle, drawn with QPainter alone (a row fill, a separator and one elided line of text),
// with no list, model or delegate. Include it in one source of a benchmark executable; a list
// benchmark of the same geometry divides by it.

#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace benchdata {

struct ListFrameGeometry {
    static constexpr int kRows = 1000;
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 800;
    static constexpr int kPadding = 12;

    static QFont font() {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(20);
        return f;
    }
    static int rowHeight() { return QFontMetrics(font()).height() + 2 * kPadding; }
    // The scroll offset that puts the middle of the list in the middle of the view.
    static int middleOffset() { return (kRows * rowHeight() - kHeight) / 2; }
    static QString text(int row) { return QStringLiteral("Lesson %1: words and phrases for row %1").arg(row); }
};

inline void paintBareListFrame(QImage& target, const QStringList& texts, int offset) {
    using G = ListFrameGeometry;
    const int h = G::rowHeight();
    const QFont font = G::font();
    const QFontMetrics fm(font);
    QPainter p(&target);
    p.fillRect(target.rect(), Qt::white);
    p.setFont(font);
    p.setPen(QColor(0x333333));
    for (int row = offset / h; row < texts.size() && row * h - offset < G::kHeight; ++row) {
        const QRect rect(0, row * h - offset, G::kWidth, h);
        const QRect text = rect.adjusted(G::kPadding, 0, -G::kPadding, 0);
        const QString& t = texts[row];
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   fm.horizontalAdvance(t) <= text.width() ? t : fm.elidedText(t, Qt::ElideRight, text.width()));
    }
}

} // namespace benchdata

static void BM_ListFrameBare(benchmark::State& state) {
    using G = benchdata::ListFrameGeometry;
    QStringList texts;
    for (int i = 0; i < G::kRows; ++i)
        texts << G::text(i);
    QImage frame(G::kWidth, G::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        benchdata::paintBareListFrame(frame, texts, G::middleOffset());
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_ListFrameBare)->Unit(benchmark::kMicrosecond);
