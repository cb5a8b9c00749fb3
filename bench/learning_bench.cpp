// The cost of moving on to the next flashcard on a learning screen: an answer given, the next
// flashcard's face laid out and painted and the pictures after it prefetched, against the same
// texts and picture painted with QPainter alone into an image of the screen's size. And the
// memory a session of 2000 flashcards takes.
#include "RatioReporter.h"

#include "app/events/QuizEvent.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/learning/SoundPlayer.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/DPI.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "app/views/learn/controls/QuizAnswerData.h"
#include "app/views/learn/controls/QuizControls.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/LoadImage.h"
#include "client/model/ModelTypes.h"
#include "platform/ui/DeviceProfile.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QFile>
#include <QPainter>

#include <memory>
#include <utility>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The view, the frame it renders into and the bare painting all take this size, so both sides of
// the ratio fill the same 384,000 pixels.
constexpr QSize kScreen{480, 800};

// The hue steps by 37 degrees and wraps at 360: picture 9 has hue 333, picture 10 has hue 10. As
// 37 and 360 share no factor, the 16 pictures in use all differ in colour.
QImage picture(int i) {
    QImage image(360, 270, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv((i * 37) % 360, 120, 220));
    QPainter p(&image);
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(120, 60, 120, 120));
    return image;
}

QString pictureLink(int i) { return QStringLiteral("https://media.test/pictures/%1.jpg").arg(i); }

// Ids start at 1, as i + 1. Picture links repeat after 16 cards, so the card with id 17 (i = 16)
// has the link of picture 0. Whoever fills a cache for these cards needs just links 0 to 15.
QList<client::Flashcard> flashcards(int n, bool withPictures) {
    QList<client::Flashcard> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        client::Question q;
        q.setText(QStringLiteral("słowo numer %1").arg(i));
        q.hint = QStringLiteral("rzeczownik");
        q.meta.lang = QStringLiteral("pl");
        client::Question a;
        a.setText(QStringLiteral("word number %1").arg(i));
        a.setExamples({QStringLiteral("This is the word number %1 in a sentence.").arg(i)});
        a.meta.lang = QStringLiteral("en");
        if (withPictures)
            q.image = pictureLink(i % 16);
        out << client::Flashcard(quint32(i + 1), q, a, QStringLiteral("Benchmark lesson"));
    }
    return out;
}

// Drops each sound, so that neither playback nor an audio device has a part in the measured step.
struct Quiet : app::SoundPlayer {
    void play(const QByteArray&, const QString&) override {}
    void stopAll() override {}
};

// The process's resident memory in bytes (Linux).
double residentBytes() {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm counts resident pages, taken here as 4096 bytes each: 25600 pages
    // give 104857600 bytes, or 100 MB in the counters below. A file that can't be opened or has
    // too few fields gives 0.
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * 4096 : 0;
}

// Bytes of the heap in use.
double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

std::shared_ptr<app::QuizViewData> session2000() {
    auto session = app::ViewData::forQuiz();
    session->withIdentifier(QStringLiteral("p1")).usingFlashcards(flashcards(2000, true), true);
    return session;
}

// What one session holds, measured in a forked child, whose heap the benchmark's own sessions
// have not touched since it was made: the heap in use and the resident memory it adds, in bytes.
// Zeros when the child could not be made.
std::pair<double, double> sessionMemoryInAChild() {
    int fds[2];
    if (pipe(fds) != 0)
        return {0, 0};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const double heap = heapBytes();
        const double resident = residentBytes();
        const auto session = session2000();
        const double sizes[2] = {heapBytes() - heap, residentBytes() - resident};
        const bool written = write(fds[1], sizes, sizeof sizes) == ssize_t(sizeof sizes);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    double sizes[2] = {0, 0};
    if (child < 0 || read(fds[0], sizes, sizeof sizes) != ssize_t(sizeof sizes))
        sizes[0] = sizes[1] = 0;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return {sizes[0], sizes[1]};
}

void BM_Session2000(benchmark::State& state) {
    std::shared_ptr<app::QuizViewData> session;
    for (auto _ : state) {
        session = session2000();
        benchmark::DoNotOptimize(session.get());
    }
    session.reset();
    const auto [heap, resident] = sessionMemoryInAChild();
    if (heap <= 0)
        state.SkipWithError("the session's memory could not be measured");
    state.counters["session_MB"] = heap / (1024.0 * 1024.0);
    state.counters["rss_growth_MB"] = resident / (1024.0 * 1024.0);
}
BENCHMARK(BM_Session2000)->Unit(benchmark::kMillisecond);

// A self-evaluation screen over a long session whose pictures are in the response cache.
struct Screen {
    // Members are destroyed in reverse order, so the shell, declared first, outlives the view and
    // the session that work within it.
    testsupport::ShellFixture shell;
    std::unique_ptr<app::TrueFalseQuizView> view;
    std::shared_ptr<app::QuizViewData> session;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    Screen() {
        // The silent player has to be in place before restart() shows a view, which may ask for
        // sound at once.
        app::SoundPlayer::setInstance(std::make_shared<Quiet>());
        // Stores the 16 pictures under the same LoadImage requests that the cards' links lead to.
        // This must come before restart(), so that the first card's picture is already in the
        // cache when its view is built.
        for (int i = 0; i < 16; ++i)
            app::ContextUtils::cache(*shell.context)
                ->put(QVariant::fromValue(client::ImageData(pictureLink(i), picture(i), false)),
                      client::LoadImage(pictureLink(i)));
        restart();
    }
    ~Screen() {
        // The view goes first, while the player and the shell still exist; as a plain member it
        // would outlive the player removed on the next line.
        view.reset();
        app::SoundPlayer::setInstance(nullptr);
    }
    // Puts a fresh view over a fresh session of 400 cards. The old view is dropped before its
    // session is replaced. The constructor calls this, and so does BM_NextFlashcard while its
    // timing is paused.
    void restart() {
        view.reset();
        session = app::ViewData::forQuiz();
        session->usingFlashcards(flashcards(400, true), false);
        view = std::make_unique<app::TrueFalseQuizView>();
        view->setData(app::ViewData::wrap(session));
        view->resize(kScreen);
        // Set before show(), this makes Qt treat the widget as visible, with layout and events,
        // without putting a window on the display.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        // Lets the first layout and other queued work finish here, so that the first call of
        // next() isn't charged for it.
        QCoreApplication::processEvents();
    }
    // One answer, the next flashcard shown, laid out and painted.
    void next() {
        view->quizControls()->dispatchEvent(app::QuizEvent(app::QuizEvent::RESPOND_TO_FLASHCARD,
                                                           QVariant::fromValue(app::QuizAnswerData{true, true, 1500}),
                                                           true));
        QCoreApplication::processEvents(); // the change of flashcard, the layout
        // Paints at once into the image, whether or not an update is pending, so each step pays
        // for a whole face.
        view->render(&frame);
    }
};

void BM_NextFlashcard(benchmark::State& state) {
    Screen screen;
    int answered = 0;
    for (auto _ : state) {
        screen.next();
        // Pausing the timer has a cost of its own, so the upkeep is done once in 100 answers and
        // not after each one.
        if (++answered % 100 == 0) {
            state.PauseTiming();
            // The anonymous user's queue lives in memory: keep it short, as batches would.
            app::QuarnSettings::setUnmanagedValue(app::FlashcardResponseManager::FLASHCARD_ANSWERS_KEY, {});
            // With 400 cards, a round index of 396 leaves 4 and starts a new session; an index of
            // 300 leaves 100 and goes on.
            if (screen.session->count() - screen.session->currentRoundIndex() < 5)
                screen.restart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NextFlashcard)->Unit(benchmark::kMicrosecond);

void BM_FacePaintBare(benchmark::State& state) {
    const QList<client::Flashcard> cards = flashcards(16, true);
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    QFont big(QStringLiteral("DejaVu Sans"), 24, QFont::Bold);
    QFont small(QStringLiteral("DejaVu Sans"), 12);
    int i = 0;
    for (auto _ : state) {
        const client::Flashcard& card = cards.at(i % cards.size());
        // Making the picture counts as part of the bare work. Moving it out of the loop would
        // shorten the baseline and raise the reported ratio.
        const QImage image = picture(i % 16);
        frame.fill(Qt::white);
        QPainter p(&frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // On the 480 by 800 screen this box is 360 by 320 at (60, 60). The picture is drawn 426 by
        // 320 from (26, 59): wider than the box, yet inside the screen, and in the 4:3 shape of
        // its 360 by 270 source.
        const QRect box(60, 60, kScreen.width() - 120, kScreen.height() / 2 - 80);
        p.drawImage(QRect(box.center() - QPoint(box.height() * 2 / 3, box.height() / 2), QSize(box.height() * 4 / 3, box.height())),
                    image);
        p.setFont(big);
        p.drawText(QRect(0, kScreen.height() / 2, kScreen.width(), 60), Qt::AlignCenter, card.question.text());
        p.setFont(small);
        p.drawText(QRect(0, kScreen.height() / 2 + 60, kScreen.width(), 30), Qt::AlignCenter, card.question.hint);
        p.drawText(QRect(0, 40, kScreen.width(), 30), Qt::AlignLeft, QStringLiteral("Round 1\n1/400"));
        // Ends the painting before the pixels are handed to DoNotOptimize, so that the drawing is
        // finished within the iteration.
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
        ++i;
    }
}
BENCHMARK(BM_FacePaintBare)->Unit(benchmark::kMicrosecond);


} // namespace

int main(int argc, char** argv) {
    // Scaling and the platform plugin are settled when QApplication is constructed, so both are
    // set before it. A platform already chosen in the environment is kept.
    platform::ui::disableQtHighDpiScaling();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees just the program name, so the benchmark flags reach runWithRatios untouched.
    // QApplication keeps a reference to this variable, which therefore has to live as long as it
    // does.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    client::RegisterClassAliasses::touch();
    client::registerModelTypes();
    app::DPI::install();
    app::registerSkins();
    app::registerLearnViews();
    return benchdata::runWithRatios(argc, argv,
                                    {{"BM_NextFlashcard", "BM_FacePaintBare",
                                      "next flashcard on the screen / the face painted bare", "at most 3.0; the step under 16 ms"}});
}
