// A new learner's journey against the stand-in service, in one running client driven by the
// tour: welcome, registration, sign-out, sign-in, the Learn screen with the day's counts; then
// the service stops, the Learn screen is filled from the cache offline, the service comes back
// and the client is online again. Every screen's state is checked, and its picture saved.
#include "app/MiraboApp.h"
// The journey walks through the browsing screens; a build without them has no journey to take.
#if __has_include("app/views/browse/BrowseFoldersView.h")
#define JOURNEY_HAS_BROWSING 1
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseSetsViews.h"
#endif
#include "app/MiraboAppTour.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/globals/Configuration.h"
#include "app/globals/QuarnContext.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterUserView.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "platform/services/ServiceOwner.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "support/StandInService.h"

#include <QCommandLineParser>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

using namespace app;

#ifdef JOURNEY_HAS_BROWSING
namespace {

const QString kUser = QStringLiteral("journey-learner");
const QString kPassword = QStringLiteral("journey-Secret-7");

template <typename T>
T* topAs(MiraboAppTour& tour) {
    return qobject_cast<T*>(tour.top());
}

bool on(MiraboAppTour& tour, const QString& view) { return tour.settled() && tour.topName() == view; }

bool onQuiz(MiraboAppTour& tour) {
    static const QStringList modes{QuarnViews::QUIZ_LOOKING, QuarnViews::QUIZ_TRUE_FALSE, QuarnViews::QUIZ_CHOOSE,
                                   QuarnViews::QUIZ_COPY, QuarnViews::QUIZ_TEXT};
    return tour.settled() && modes.contains(tour.topName());
}

// The folders the Learn screen shows once it has been filled; none before.
std::optional<QList<client::Folder>> learnFolders(MiraboAppTour& tour) {
    auto* learn = topAs<BrowseFoldersView>(tour);
    if (!learn || !learn->filled())
        return std::nullopt;
    return learn->shownFolders();
}

void tap(QWidget* control) {
    const QPoint at = control->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

void type(QuarnTextInput* input, const QString& text) {
    input->lineEdit()->setFocus();
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

// The Learn screen's folders as the screen shows them, read through its meta-object so that the
// journey does not depend on the screen's header.
int learnStackDepth(MiraboAppTour& tour) { return tour.app().navigator().length(); }

} // namespace
#endif

class TestAccountJourney : public QObject {
    Q_OBJECT

    testsupport::StandInService m_service;

private slots:
    void initTestCase() {
        if (!testsupport::StandInService::isAvailable())
            QSKIP("the stand-in service is not built");
        QVERIFY(m_service.start());
    }

    void aNewLearnersJourney() {
#ifndef JOURNEY_HAS_BROWSING
        QSKIP("the browsing screens are not built in");
#else
        QTemporaryDir data;
        platform::ServiceOwner services;
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        parser.process(QStringList{"journey", "--endpoint", m_service.baseUrl(), "--site", m_service.baseUrl(),
                                   "--data-dir", data.path()});
        QString problem;
        QVERIFY2(Configuration::applyOptions(parser, &problem), qPrintable(problem));
        QVERIFY(client::addCaCertificatesFromFile(m_service.caFile()) > 0);
        client::setSiteBaseUrl(Configuration::current().siteUrl);
        DPI::install();
        registerSkins();
        registerViews();
        if (!QuarnViews::metaObject(QuarnViews::LEARN))
            QSKIP("the Learn screen is not built in");

        MiraboApp::Options options;
        options.splashMs = 0;
        MiraboApp window(options);
        platform::ui::applyProfileToWindow(&window);
        window.show();
        window.start();

        const QString pictures = QCoreApplication::applicationDirPath() + "/journey";
        QDir(pictures).removeRecursively();
        MiraboAppTour tour(window, pictures);
        QStringList lines;
        connect(&tour, &MiraboAppTour::line, this, [&lines](const QString& l) { lines << l; });

        MiraboAppTour::Step welcome;
        welcome.name = QStringLiteral("welcome");
        welcome.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::HOME); };
        welcome.check = [](MiraboAppTour&) -> QString {
            // The monitor probes often, so that the journey sees the service go and come back soon.
            QuarnContext::instance().networkMonitor().setCheckInterval(300);
            return QuarnContext::instance().isLogged() ? QStringLiteral("somebody is signed in") : QString();
        };
        welcome.next = [](MiraboAppTour& t) { tap(topAs<HomeView>(t)->registerButton()); };
        tour.add(welcome);

        MiraboAppTour::Step registration;
        registration.name = QStringLiteral("registration");
        registration.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::REGISTER_USER); };
        registration.next = [](MiraboAppTour& t) {
            auto* view = topAs<RegisterUserView>(t);
            // Blanks typed around the name: the account is made, and later signed in, without them.
            type(view->usernameField().input, QStringLiteral(" ") + kUser + QStringLiteral(" "));
            type(view->emailField().input, kUser + QStringLiteral("@example.org"));
            type(view->passwordField().input, kPassword);
            tap(view->registerButton());
        };
        tour.add(registration);

        MiraboAppTour::Step registered;
        registered.name = QStringLiteral("learn-after-registration");
        registered.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LEARN) && QuarnContext::instance().isLogged(); };
        registered.check = [](MiraboAppTour& t) -> QString {
            if (QuarnContext::instance().name() != kUser)
                return QStringLiteral("signed in as '%1'").arg(QuarnContext::instance().name());
            if (learnStackDepth(t) != 1)
                return QStringLiteral("%1 screens in the stack after registration").arg(learnStackDepth(t));
            return {};
        };
        // Signing out: every way to the welcome screen signs the user out.
        registered.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::HOME, {}, NavigatorAction::POP_ALL); };
        tour.add(registered);

        MiraboAppTour::Step signedOut;
        signedOut.name = QStringLiteral("signed-out");
        signedOut.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::HOME) && !QuarnContext::instance().isLogged(); };
        signedOut.next = [](MiraboAppTour& t) { tap(topAs<HomeView>(t)->loginButton()); };
        tour.add(signedOut);

        MiraboAppTour::Step wrongPassword;
        wrongPassword.name = QStringLiteral("sign-in-wrong-password");
        wrongPassword.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LOG_IN_USER); };
        wrongPassword.next = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            type(view->usernameInput(), kUser);
            type(view->passwordInput(), QStringLiteral("not-the-password"));
            tap(view->loginButton());
        };
        tour.add(wrongPassword);

        MiraboAppTour::Step refused;
        refused.name = QStringLiteral("sign-in-refused");
        refused.ready = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            return view && t.settled() && !view->isSigningIn() && !view->passwordField().error().isEmpty();
        };
        refused.check = [](MiraboAppTour& t) -> QString {
            auto* view = topAs<LogInUserView>(t);
            if (!view->passwordInput()->text().isEmpty())
                return QStringLiteral("the wrong password stays in its input");
            if (QuarnContext::instance().credentials())
                return QStringLiteral("the refused credentials are still held");
            return {};
        };
        refused.next = [](MiraboAppTour& t) {
            auto* view = topAs<LogInUserView>(t);
            type(view->usernameInput(), QStringLiteral("  ") + kUser);
            type(view->passwordInput(), kPassword);
            tap(view->loginButton());
        };
        tour.add(refused);

        MiraboAppTour::Step learn;
        learn.name = QStringLiteral("learn");
        learn.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LEARN) && QuarnContext::instance().isLogged(); };
        learn.ready = [](MiraboAppTour& t) {
            return on(t, QuarnViews::LEARN) && QuarnContext::instance().isLogged() && learnFolders(t);
        };
        learn.check = [](MiraboAppTour& t) -> QString {
            if (QuarnContext::instance().name() != kUser)
                return QStringLiteral("signed in as '%1'").arg(QuarnContext::instance().name());
            if (learnStackDepth(t) != 1)
                return QStringLiteral("the sign-in left %1 screens in the stack").arg(learnStackDepth(t));
            // The day's counts: the demo content gives a new learner flashcards for today.
            bool due = false;
            for (const client::Folder& folder : *learnFolders(t))
                due = due || folder.newToday + folder.forToday + folder.remainingToday > 0;
            return due ? QString() : QStringLiteral("no folder has flashcards for today");
        };
        // The folder's lessons: a tap on the row beside its learn button.
        learn.next = [](MiraboAppTour& t) { topAs<BrowseFoldersView>(t)->list().tapRow(0, QPoint(20, 10)); };
        tour.add(learn);

        MiraboAppTour::Step lessons;
        lessons.name = QStringLiteral("lesson-list");
        lessons.ready = [](MiraboAppTour& t) {
            auto* list = topAs<BrowseSetsAbstractView>(t);
            return t.settled() && list && list->filled();
        };
        lessons.check = [](MiraboAppTour& t) -> QString {
            return topAs<BrowseSetsAbstractView>(t)->shownSets().isEmpty() ? QStringLiteral("the folder shows no lessons")
                                                                           : QString();
        };
        lessons.next = [](MiraboAppTour& t) {
            auto* list = topAs<BrowseSetsAbstractView>(t);
            list->learnFromSet(list->shownSets().first().id);
        };
        tour.add(lessons);

        MiraboAppTour::Step lesson;
        lesson.name = QStringLiteral("lesson");
        lesson.ready = [](MiraboAppTour& t) { return onQuiz(t); };
        lesson.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::LEARN, {}, NavigatorAction::POP_TO_FIRST); };
        tour.add(lesson);

        MiraboAppTour::Step learnAgain;
        learnAgain.name = QStringLiteral("learn-before-the-service-stops");
        learnAgain.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LEARN) && learnFolders(t); };
        learnAgain.next = [this](MiraboAppTour&) { m_service.stop(); };
        tour.add(learnAgain);

        MiraboAppTour::Step offline;
        offline.name = QStringLiteral("learn-offline");
        offline.ready = [](MiraboAppTour& t) {
            return !QuarnContext::instance().hasNetConnection() && on(t, QuarnViews::LEARN) && learnFolders(t);
        };
        // Offline the screen shows what the cache holds: the folder whose lesson was opened.
        offline.check = [](MiraboAppTour& t) -> QString {
            return learnFolders(t)->isEmpty() ? QStringLiteral("offline the Learn screen lost the opened folder")
                                               : QString();
        };
        offline.next = [this](MiraboAppTour&) { QVERIFY(m_service.restart()); };
        tour.add(offline);

        MiraboAppTour::Step back;
        back.name = QStringLiteral("learn-online-again");
        back.ready = [](MiraboAppTour& t) {
            return QuarnContext::instance().hasNetConnection() && on(t, QuarnViews::LEARN);
        };
        back.check = [](MiraboAppTour&) -> QString {
            return QuarnContext::instance().isLogged() ? QString() : QStringLiteral("signed out while offline");
        };
        tour.add(back);

        bool done = false;
        int failures = -1;
        connect(&tour, &MiraboAppTour::finished, this, [&](int f) {
            failures = f;
            done = true;
        });
        tour.run();
        QTRY_VERIFY_WITH_TIMEOUT(done, 180000);
        QVERIFY2(failures == 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.size(), 12);
        window.deactivate();
#endif
    }
};

QTEST_MAIN(TestAccountJourney)
#include "tst_account_journey.moc"
