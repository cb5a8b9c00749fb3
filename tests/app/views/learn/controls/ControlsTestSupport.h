#pragma once

// Shared pieces of the answer-controls tests: a session, a screen stand-in that records what the
// controls send, a clock the test moves, a native service that records vibrations, and PNG output.

#include "app/events/QuizEvent.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/Locale.h"
#include "app/views/learn/controls/QuizAnswerData.h"
#include "app/views/learn/controls/QuizControls.h"
#include "app/views/learn/controls/QuizSessionInfo.h"
#include "support/RecordingNativeUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace testsupport {

inline client::Flashcard card(quint32 id, const QString& question, const QString& answer,
                              const QString& questionLang = QStringLiteral("pl"),
                              const QString& answerLang = QStringLiteral("en")) {
    client::Question q;
    q.setText(question);
    q.meta.lang = questionLang;
    client::Question a;
    a.setText(answer);
    a.meta.lang = answerLang;
    return client::Flashcard(id, q, a, QStringLiteral("Lesson"));
}

// The session as the controls read it.
struct FakeSession : app::QuizSessionInfo {
    QList<client::Flashcard> cards;
    bool swap = false;
    bool first = false;
    bool last = false;
    qsizetype flashcardCount() const override { return cards.size(); }
    const client::Flashcard& flashcardAt(qsizetype i) const override { return cards.at(i); }
    bool switched() const override { return swap; }
    bool isFirstFlashcard() const override { return first; }
    bool isLastFlashcard() const override { return last; }
};

// Stands where the quiz screen stands: the controls' parent, catching what bubbles up.
class RecordingScreen : public QWidget, public platform::EventDispatcher {
public:
    int shows = 0;
    QList<app::QuizAnswerData> answers;

    RecordingScreen() {
        m_show = addEventListener(app::QuizEvent::SHOW_ANSWER, [this](platform::Event& e) {
            QVERIFY(e.bubbles());
            ++shows;
        });
        m_respond = addEventListener(app::QuizEvent::RESPOND_TO_FLASHCARD, [this](platform::Event& e) {
            QVERIFY(e.bubbles());
            answers << static_cast<app::QuizEvent&>(e).data().value<app::QuizAnswerData>();
        });
    }

private:
    platform::ListenerHandle m_show;
    platform::ListenerHandle m_respond;
};

struct ManualClock {
    std::shared_ptr<qint64> ms = std::make_shared<qint64>(1'700'000'000'000);
    app::QuizControls::Clock clock() const {
        return [ms = ms] { return *ms; };
    }
    void advance(qint64 by) { *ms += by; }
};

class VibrationRecorder : public RecordingNativeUtil {
public:
    QList<int> vibrations;
    void vibrate(int ms) override { vibrations << ms; }
};

// Hands a flashcard to the controls the way the quiz screen does.
inline void newFlashcard(app::QuizControls& controls, const client::Flashcard& flashcard, int index = 0) {
    controls.dispatchEvent(std::make_shared<app::QuizEvent>(
        app::QuizEvent::NEW_FLASHCARD, QVariant::fromValue(app::NewFlashcardData{flashcard, index})));
}

// Texts in English in the current service owner (a shell fixture brings its own).
inline void englishTexts() {
    app::Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("en-US")});
    app::Locale::initialize();
    QTRY_VERIFY(!app::Locale::manager().isLoading());
}

// Texts in English and the application's skins, once per test program.
inline void initLooks() {
    englishTexts();
    QCOMPARE(app::registerSkins(), QStringList());
}

// Where the pictures of these tests go: <build>/tests/gallery/controls/<density>/.
inline QString galleryPath(int density, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/controls/%1").arg(density);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The two densities every control is looked at in.
inline void addGalleryDensities() {
    QTest::addColumn<int>("density");
    QTest::newRow("240") << 240;
    QTest::newRow("480") << 480;
}

// The widget as drawn on white, saved to the gallery.
inline bool saveRender(QWidget* widget, int density, const QString& name) {
    QCoreApplication::processEvents();
    QImage img(widget->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    widget->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.save(galleryPath(density, name));
}

} // namespace testsupport
