/*
 * Opens real screens in a test window, turns the simulated device and checks the window size, the
 * number of orientation signals and the layout of the screens. DeviceOrientation is shared by the
 * whole process, so each test attaches it to its own window and resets it at the end. A turn is
 * recorded as the device's position first and reaches the window only when no active screen locks
 * portrait. The tests note the portrait size at the start and compare later sizes with it or with
 * its transpose.
 */
#pragma once

// Turning the simulated device (Ctrl+R in the window): the window swaps its width and height and
// the screens take their landscape arrangement; multiple choice and the lesson form keep the
// window portrait while they are active, and a turn made there waits until they are left.
#include "app/comps/EmptyAwareList.h"
#include "app/views/QuarnViews.h"
#include "app/views/ViewData.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/RegisterBrowseViews.h"
#include "app/views/courses/CourseDetailsView.h"
#include "app/views/courses/RegisterCoursesViews.h"
#include "app/views/edit/AddQuizView.h"
#include "app/views/edit/AddSetView.h"
#include "app/views/edit/RegisterEditViews.h"
#include "app/views/learn/QuizViews.h"
#include "app/views/learn/RegisterLearnViews.h"
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/ViewNavigator.h"
#include "support/RecordedReplies.h"
#include "support/ScreenHost.h"

#include <QtTest>

using namespace app;
using platform::ui::DeviceOrientation;
using testsupport::ScreenHost;

namespace portraitlock {

// Makes n cards with distinct texts; ids start at 1, so no card has id 0.
QList<client::Flashcard> lesson(int n) {
    QList<client::Flashcard> out;
    for (int i = 0; i < n; ++i) {
        client::Question q;
        q.setText(QStringLiteral("pytanie %1").arg(i));
        client::Question a;
        a.setText(QStringLiteral("answer %1").arg(i));
        out << client::Flashcard(quint32(i + 1), q, a, QStringLiteral("Lesson"));
    }
    return out;
}

client::PackageWithDetails course() {
    client::PackageWithDetails c;
    c.id = 12;
    c.name = QStringLiteral("English A1");
    c.desc = QStringLiteral("<p>Colours and numbers, the first words of a new language.</p>");
    c.set_count = 1;
    c.flashcards_count = 5;
    client::Set set;
    set.id = 31;
    set.name = QStringLiteral("Colours");
    c.sets = {set};
    return c;
}

// Three items, which is the row count the Learn screen's list must reach once this reply is in.
const QByteArray kFolders = R"({"count":3,"limit":0,"offset":0,"items":[
  {"id":3,"name":"Tutorial","type":"tutorial","all":5,"inLearning":1,"newToday":2,"doneToday":0,"remainingToday":2},
  {"id":7,"name":"My lessons","type":"mySets","all":40,"inLearning":10,"newToday":5,"doneToday":4,"remainingToday":12},
  {"id":9,"name":"Spanish course","type":"course","all":120,"inLearning":30,"newToday":0,"doneToday":6,"remainingToday":0}]})";

// A turn as the learner makes it: Ctrl+R in the window.
void turn(QWidget* window) { QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier); }

// A square widget does not count as landscape.
bool landscape(QWidget* w) { return w->width() > w->height(); }

} // namespace portraitlock

using namespace portraitlock;

// The icon registries are made once per process for its density, so each density runs in an
// executable of its own.
class TestPortraitLock : public QObject {
    Q_OBJECT
public:
    explicit TestPortraitLock(QString device) : m_device(std::move(device)) {}

private:
    QString m_device;

    std::unique_ptr<ScreenHost> m_host;
    // Counts the orientationChanged signals of the current test. A turn that is held back must
    // leave it at 0, which tells a delayed turn from one made and undone.
    int m_turns = 0;
    QMetaObject::Connection m_counted;

    QWidget* window() const { return m_host->navigator.get(); }
    template <typename T>
    T* push(const QVariant& data = {}) {
        return m_host->open<T>(data);
    }
    // Lets pending work finish before a check that nothing has changed. A retrying check would
    // pass at once there, before a wrong turn had the chance to show.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // A failure here marks the test as failed but returns only from settle(), so the caller's
        // next lines still run.
        QTRY_VERIFY(!m_host->navigator->isChanging());
    }
    // The density is part of the name, so pictures from runs at different densities do not
    // overwrite each other.
    QString shot(const QString& name) const {
        return name + QLatin1Char('_') + QString::number(platform::ui::Density::application());
    }

private slots:
    void initTestCase() {
        registerBrowseViews();
        registerCoursesViews();
        registerEditViews();
        registerLearnViews();
    }
    // The host comes first because window() reaches through it. The counter is connected after
    // attach(), so that only turns made by the test itself are counted.
    void init() {
        m_host = std::make_unique<ScreenHost>(m_device);
        m_host->shell.context->logIn(client::Credentials("ala", "pw"));
        DeviceOrientation::instance().attach(window());
        m_turns = 0;
        m_counted = connect(&DeviceOrientation::instance(), &DeviceOrientation::orientationChanged, this,
                            [this] { ++m_turns; });
    }
    // Stops counting first, then resets the shared orientation while the window still exists, and
    // destroys the host last.
    void cleanup() {
        disconnect(m_counted);
        DeviceOrientation::instance().reset();
        m_host.reset();
    }

    void aTurnSwapsTheWindowAndTheScreensFollow() {
        const QSize portrait = window()->size();
        QVERIFY(!landscape(window()));
        auto* learn = push<BrowseFoldersView>();
        QVERIFY(learn);
        testsupport::RecordedReplies service(m_host->shell);
        QCOMPARE(service.send(), QStringLiteral("getFolders"));
        service.reply(kFolders);
        // The reply is handled through the event loop, so the rows are waited for; turning earlier
        // would test an empty list.
        QTRY_COMPARE(learn->list().model()->rowCount(), 3);
        turn(window());
        QCOMPARE(window()->size(), portrait.transposed());
        QCOMPARE(m_turns, 1);
        // The device profile must follow as well, so code that asks for the resolution sees the
        // turned size.
        QCOMPARE(platform::ui::DeviceProfile::current().resolution, portrait.transposed());
        // The Learn screen fills the landscape window, its list across the whole width.
        QTRY_VERIFY(landscape(learn));
        QCOMPARE(learn->width(), window()->width());
        QVERIFY(learn->list().width() > learn->list().height());
        m_host->save(shot("learn_landscape"));

        auto* details = push<CourseDetailsView>(ViewData::wrap(ViewData::forCourseDetails(course())));
        QVERIFY(details);
        // The details screen opens in a window that is already landscape, so it has to take the
        // arrangement at the start and not only on a turn.
        QTRY_VERIFY(details->isLandscape());
        m_host->save(shot("course_details_landscape"));

        turn(window());
        QCOMPARE(window()->size(), portrait);
        QTRY_VERIFY(!details->isLandscape());
    }

    void multipleChoiceKeepsPortraitUntilItIsLeft() {
        const QSize portrait = window()->size();
        QVERIFY(push<BrowseFoldersView>());
        auto session = ViewData::forQuiz();
        session->withIdentifier(QStringLiteral("s1")).usingFlashcards(lesson(6), false);
        auto* quiz = push<ChooseQuizView>(ViewData::wrap(session));
        QVERIFY(quiz);
        QVERIFY(DeviceOrientation::instance().portraitLocked());

        turn(window());
        // The device's position and the window's shape are separate: the device is now landscape
        // while the lock keeps the window as it was.
        QVERIFY(DeviceOrientation::instance().deviceLandscape());
        settle();
        QCOMPARE(window()->size(), portrait);
        QCOMPARE(m_turns, 0);
        QVERIFY(!landscape(quiz));

        // Leaving the screen (BACK) applies the turn: the Learn screen shows in landscape (the
        // navigator may make it anew).
        m_host->navigator->popView(platform::ui::Transition::none());
        QTRY_COMPARE(window()->size(), portrait.transposed());
        QCOMPARE(m_turns, 1);
        // The active view is asked for afresh on each try, because a pointer kept from the first
        // push might no longer be valid.
        QTRY_VERIFY(qobject_cast<BrowseFoldersView*>(m_host->navigator->activeView()));
        QTRY_VERIFY(landscape(m_host->navigator->activeView()));

        // Opened while the device is held in landscape, it turns the window to portrait at once,
        // and gives it back when left.
        quiz = push<ChooseQuizView>(ViewData::wrap(session));
        // Compared without retrying: the window has to be portrait by the time push() returns.
        QCOMPARE(window()->size(), portrait);
        QTRY_VERIFY(!landscape(quiz));
        m_host->save(shot("choose_locked"));
        m_host->navigator->popView(platform::ui::Transition::none());
        QTRY_COMPARE(window()->size(), portrait.transposed());
    }

    // One locked screen replacing another (question and answer exchanged) leaves the window
    // alone; another mode gives the held orientation back.
    void aLockedScreenReplacingAnotherKeepsTheWindow() {
        const QSize portrait = window()->size();
        push<BrowseFoldersView>();
        auto session = ViewData::forQuiz();
        session->withIdentifier(QStringLiteral("s2")).usingFlashcards(lesson(6), false);
        push<ChooseQuizView>(ViewData::wrap(session));
        turn(window());
        // The old screen gives up its lock as the new one takes its own. If the held turn were
        // applied in between, the final size could still be right, but the count below would not
        // be 0.
        m_host->navigator->replaceView(&ChooseQuizView::staticMetaObject, ViewData::wrap(session),
                                       platform::ui::Transition::none());
        settle();
        QCOMPARE(window()->size(), portrait);
        QCOMPARE(m_turns, 0);
        // True or false takes no lock, so the replacement itself releases the held turn, and it is
        // applied exactly once.
        m_host->navigator->replaceView(&TrueFalseQuizView::staticMetaObject, ViewData::wrap(session),
                                       platform::ui::Transition::none());
        QTRY_COMPARE(window()->size(), portrait.transposed());
        QCOMPARE(m_turns, 1);
    }

    void theLessonFormKeepsPortraitTheFlashcardFormTurns() {
        const QSize portrait = window()->size();
        auto* form = push<AddSetView>();
        QVERIFY(form);
        turn(window());
        settle();
        QCOMPARE(window()->size(), portrait);
        client::SetWithDetails set;
        set.id = 7;
        set.name = QStringLiteral("Zwierzeta");
        set.q_lang = QStringLiteral("pl");
        set.a_lang = QStringLiteral("en");
        auto data = ViewData::forAddSet();
        data->withSet(set);
        // The form is pushed on top of the locked one, which stays in the stack but is no longer
        // active, so the turn held since before takes effect.
        auto* cards = push<AddQuizView>(ViewData::wrap(data));
        QVERIFY(cards);
        QTRY_COMPARE(window()->size(), portrait.transposed());
        QTRY_VERIFY(landscape(cards));
        m_host->save(shot("flashcard_form_landscape"));
        m_host->navigator->popView(platform::ui::Transition::none());
        // Going back makes the lesson form active again, and its lock returns the window to
        // portrait although the device is still held in landscape.
        QTRY_COMPARE(window()->size(), portrait);
    }
};

