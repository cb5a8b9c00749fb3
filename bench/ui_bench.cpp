// The UI kit's frame costs: one frame of a 1000-row list against the same rows drawn with
// QPainter alone, and a push transition frame by frame.

#include "ListFrameBare.h"
#include "RatioReporter.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>


namespace {

using G = benchdata::ListFrameGeometry;

// A frame that shows nothing would make any ratio meaningless.
bool showsSomething(const QImage& frame) {
    // The pixel at the middle of the left edge stands for the background. Every second pixel in
    // both directions is compared with it, a quarter of the image, and more than 1% of those must
    // differ: a 400 by 600 frame has 60000 samples and needs over 600.
    const QRgb first = frame.pixel(0, frame.height() / 2);
    int differing = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2)
            differing += frame.pixel(x, y) != first;
    return differing > frame.width() * frame.height() / 400;
}

QStringList rowTexts() {
    QStringList texts;
    for (int i = 0; i < G::kRows; ++i)
        texts << G::text(i);
    return texts;
}

// A screen like the ones the application shows: a title line over a long list.
class ListScreen : public platform::ui::View {
    Q_OBJECT
public:
    // Q_INVOKABLE and public access let the screen be constructed through its meta-object, which
    // is all that pushView receives in BM_PushTransition.
    Q_INVOKABLE explicit ListScreen(QWidget* parent = nullptr) : View(parent) {
        setTitle(QStringLiteral("Lessons"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new platform::ui::Label(QStringLiteral("1000 lessons")));
        auto* list = new platform::ui::List;
        list->setRenderer(std::make_shared<platform::ui::TextItemRenderer>(G::font(), G::kPadding));
        // The list is the model's parent, so the model is deleted with it and popped screens leave
        // none behind.
        list->setModel(new QStringListModel(rowTexts(), list));
        layout->addWidget(list, 1);
    }
};

void BM_ListFrame1000(benchmark::State& state) {
    platform::ui::List list;
    list.setRenderer(std::make_shared<platform::ui::TextItemRenderer>(G::font(), G::kPadding));
    QStringListModel model(rowTexts());
    list.setModel(&model);
    list.resize(G::kWidth, G::kHeight);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    // The scroll bar clamps a value to its range, so the rows have to be laid out before the jump
    // to the middle; otherwise the list could stay at the top.
    QApplication::processEvents();
    list.verticalScrollBar()->setValue(G::middleOffset());
    QImage frame(G::kWidth, G::kHeight, QImage::Format_ARGB32_Premultiplied);
    list.viewport()->render(&frame);
    // Guards against timing an empty or unscrolled list. With 1000 rows, the row near the top edge
    // must be at least 480; a point that hits no row gives -1 and fails too. The render above also
    // keeps the very first paint out of the timing.
    if (!showsSomething(frame) || list.indexAt(QPoint(10, 10)).row() < G::kRows / 2 - 20) {
        state.SkipWithError("the list frame shows no rows of the middle");
        return;
    }
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list.viewport()->render(&frame);
        // The worst frame is kept beside the benchmark's mean, because a single slow frame would
        // vanish in the average. The goal counters are just reported, not tested here.
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["goal_frame_ms"] = 4;
}
BENCHMARK(BM_ListFrame1000)->Unit(benchmark::kMicrosecond);

// One iteration is a whole push: the frame that starts it (both screens grabbed) and the
// frames of the slide at 60 per second, each rendered as the window would show it.
void BM_PushTransition(benchmark::State& state) {
    platform::ui::ViewNavigator nav;
    nav.resize(G::kWidth, G::kHeight);
    nav.setAttribute(Qt::WA_DontShowOnScreen);
    nav.show();
    // The starting screen is pushed without a transition and laid out before timing, so each
    // measured push has a finished screen to slide away from.
    nav.pushView(&ListScreen::staticMetaObject, {}, platform::ui::Transition::none());
    QApplication::processEvents();
    nav.setManualTransitions(true);
    const platform::ui::Transition slide = nav.defaultPushTransition();
    // A slide of 300 ms gives 18 frames. One shorter than 17 ms would round down to 0, so the
    // minimum of 1 keeps the division in the step loop valid.
    const int frames = std::max(1, slide.durationMs * 60 / 1000);
    QImage frame(G::kWidth, G::kHeight, QImage::Format_ARGB32_Premultiplied);
    double worstMs = 0;
    int64_t frameCount = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The screen's construction, with its 1000 row texts, belongs to the opening frame's time.
        nav.pushView(&ListScreen::staticMetaObject);
        nav.render(&frame);
        worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        // Without this test, a push that switched screens at once would be timed as a very cheap
        // slide. Leaving the loop early is allowed after SkipWithError.
        if (!nav.isChanging() || !showsSomething(frame)) {
            state.SkipWithError("the push ran no transition");
            return;
        }
        // Starts at 1 because the opening frame is already drawn, and ends at exactly 1.0. With 18
        // frames the steps run from 1/18 to 18/18, making 19 frames per push.
        for (int i = 1; i <= frames; ++i) {
            t.restart();
            nav.stepTransition(qreal(i) / frames);
            nav.render(&frame);
            worstMs = std::max(worstMs, t.nsecsElapsed() / 1e6);
        }
        frameCount += frames + 1;
        state.PauseTiming();
        // Returns to the single starting screen, so that each iteration pushes from the same
        // depth.
        nav.popView(platform::ui::Transition::none());
        // No event loop runs here to carry out deleteLater() requests, so they are delivered by
        // hand; otherwise screens released that way would pile up from push to push.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["frames_per_push"] = double(frames + 1);
    benchmark::DoNotOptimize(frameCount);
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["goal_frame_ms"] = 16;
}
BENCHMARK(BM_PushTransition)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    platform::ui::disableQtHighDpiScaling();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Hides the benchmark flags from Qt, and must outlive the QApplication that refers to it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return benchdata::runWithRatios(
        argc, argv, {{"BM_ListFrame1000", "BM_ListFrameBare", "1000-row list frame / bare QPainter rows", "at most 1.5"}});
}

#include "ui_bench.moc"
