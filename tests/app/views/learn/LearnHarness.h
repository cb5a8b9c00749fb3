#pragma once

#include "app/events/NavigationEvent.h"
#include "app/globals/FlashcardResponseManager.h"
#include "app/learning/QuizViewData.h"
#include "app/learning/SoundPlayer.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/learn/QuizViewBase.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "app/views/learn/RoundSummaryView.h"
#include "app/views/learn/controls/QuizControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/ViewNavigator.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <QtTest>

namespace testsupport {

// The screen that starts a session and that the end of a session shows again.
class LauncherView : public app::MiraboViewBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit LauncherView(QWidget* parent = nullptr) : MiraboViewBase(parent) {}
};

// Remembers what it was asked to play.
struct SilentPlayer : app::SoundPlayer {
    QStringList played;
    void play(const QByteArray&, const QString& link) override { played << link; }
    void stopAll() override {}
};

// The learning screens in a navigator the size of a phone, the shell's services over recording
// fakes, and the application's part of navigation: requests that bubble out of the screens are
// carried out at once, without transitions. The controls' clock is the test's.
struct LearnHarness : platform::EventDispatcher {
    ShellFixture shell;
    std::shared_ptr<SilentPlayer> player = std::make_shared<SilentPlayer>();
    QWidget window;
    platform::ui::ViewNavigator* navigator = new platform::ui::ViewNavigator(&window);
    QList<std::shared_ptr<app::NavigationEvent>> navigations;
    qint64 now = 1'000'000;
    platform::ListenerHandle handle;

    explicit LearnHarness(QSize size = {480, 800}) {
        app::SoundPlayer::setInstance(player);
        shell.context->logIn(client::Credentials("ala", "pw"));
        app::registerLearnViews();
        app::QuarnViews::add<LauncherView>();
        app::QuizViewBase::setControlsClock([this] { return now; });
        app::MiraboViewBase::setRootDispatcher(this);
        handle = addEventListener(app::NavigationEvent::NAVIGATE, [this](platform::Event& e) {
            auto request = std::static_pointer_cast<app::NavigationEvent>(static_cast<app::NavigationEvent&>(e).clone());
            navigations << request;
            carryOut(*request);
        });
        navigator->setDefaultPushTransition(platform::ui::Transition::none());
        navigator->setDefaultPopTransition(platform::ui::Transition::none());
        window.resize(size);
        navigator->setGeometry(0, 0, size.width(), size.height());
        navigator->pushView(&LauncherView::staticMetaObject, {}, platform::ui::Transition::none());
        window.show();
        settle();
    }
    ~LearnHarness() override {
        app::MiraboViewBase::setRootDispatcher(nullptr);
        app::QuizViewBase::setControlsClock({});
        app::SoundPlayer::setInstance(nullptr);
    }

    void carryOut(const app::NavigationEvent& request) {
        const QMetaObject* target = app::QuarnViews::metaObject(request.view());
        const auto none = platform::ui::Transition::none();
        const QString& action = request.action();
        if (action == app::NavigatorAction::POP)
            navigator->popView(none);
        else if (action == app::NavigatorAction::PUSH && target)
            navigator->pushView(target, request.data(), none);
        else if ((action == app::NavigatorAction::REPLACE || action == app::NavigatorAction::NONE) && target)
            navigator->replaceView(target, request.data(), none);
    }

    // Lets deferred work (the change of flashcard, navigation) run.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTRY_VERIFY(!navigator->isChanging());
        QCoreApplication::processEvents();
    }

    std::shared_ptr<app::QuizViewData> start(const QString& viewClass, const QList<client::Flashcard>& flashcards,
                                             const QString& identifier = "s1", bool randomize = false) {
        auto session = app::ViewData::forQuiz();
        session->withIdentifier(identifier).usingFlashcards(flashcards, randomize);
        navigator->pushView(app::QuarnViews::metaObject(viewClass), app::ViewData::wrap(session),
                            platform::ui::Transition::none());
        settle();
        return session;
    }

    app::QuizViewBase* quiz() const { return qobject_cast<app::QuizViewBase*>(navigator->activeView()); }
    app::RoundSummaryView* summary() const { return qobject_cast<app::RoundSummaryView*>(navigator->activeView()); }
    QString activeClass() const {
        return navigator->activeView() ? app::QuarnViews::nameOf(navigator->activeView()->metaObject()) : QString();
    }

    // A left click in the middle of a widget, then the deferred work.
    void click(QWidget* widget) {
        QVERIFY(widget);
        QVERIFY2(widget->isVisible() && widget->isEnabled(), qPrintable(widget->objectName()));
        testsupport::click(widget, widget->rect().center());
        settle();
    }
    // The options menu opened with its button, then its item at that position tapped.
    void chooseFromMenu(int index) {
        click(quiz()->menuButton());
        QVERIFY(quiz()->optionsMenu()->isOpen());
        click(quiz()->optionsMenu()->items().at(index));
    }
    // A tap on the flashcard face, in the band where taps count.
    void tapFace() {
        app::QuizViewBase* screen = quiz();
        const QPoint at(screen->width() / 2, (screen->minTapY() + screen->maxTapY()) / 2);
        testsupport::click(screen, at);
        settle();
    }
    // The controls' button with that label.
    platform::ui::Button* button(const QString& label) const {
        for (auto* b : quiz()->quizControls()->findChildren<platform::ui::Button*>())
            if (b->text() == label && b->isVisible())
                return b;
        return nullptr;
    }

    // The queued answers as "id note mode thinking".
    QStringList queued() const {
        QStringList out;
        for (const client::FlashcardAnswer& a : app::FlashcardResponseManager::queue())
            out << QStringLiteral("%1 %2 %3 %4").arg(a.id).arg(a.note).arg(a.mode).arg(a.thinking);
        return out;
    }

    QImage grab() { return window.grab().toImage(); }
};

// Flashcards 1..n, questions in Polish, answers in English, from one lesson.
inline QList<client::Flashcard> lesson(int n, const QString& from = QStringLiteral("Animals")) {
    const char* pl[] = {"pies", "kot", "koń", "krowa", "ptak", "ryba", "mysz", "lis", "wilk", "owca"};
    const char* en[] = {"dog", "cat", "horse", "cow", "bird", "fish", "mouse", "fox", "wolf", "sheep"};
    QList<client::Flashcard> out;
    for (int i = 0; i < n; ++i) {
        client::Question q;
        q.setText(QString::fromUtf8(pl[i % 10]));
        q.meta.lang = "pl";
        client::Question a;
        a.setText(QString::fromUtf8(en[i % 10]));
        a.meta.lang = "en";
        out << client::Flashcard(quint32(i + 1), q, a, from);
    }
    return out;
}

} // namespace testsupport
