/*
 * Drives a list of steps from a 50 ms timer. On each tick poll asks whether the current step is
 * ready; once it is, the step's check runs, and finishStep then saves the picture, counts the
 * result as passed, skipped or failed, and calls the step's next. A step that is not ready in time
 * goes to finishStep without its check. Steps have to be added before run for the walk to follow
 * them in order, and finished is emitted on a tick after the last step.
 */
#include "tour/MiraboAppTour.h"

#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/events/NavigationEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/views/QuarnViews.h"
#include "app/views/shell/MenuCallout.h"
#include "platform/ui/DeviceProfile.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPixmap>

namespace app {

// Holds the application by reference, so it must outlive the tour. Polling begins only with run.
MiraboAppTour::MiraboAppTour(MiraboApp& app, QString folder, QObject* parent)
    : QObject(parent), m_app(app), m_folder(std::move(folder)) {
    m_poll.setInterval(50);
    connect(&m_poll, &QTimer::timeout, this, &MiraboAppTour::poll);
}

void MiraboAppTour::add(Step step) { m_steps.push_back(std::move(step)); }

// The first reason given for a step stands. An empty one becomes "not reached", because an empty
// m_skipReason means that nothing was skipped.
void MiraboAppTour::skip(const QString& why) {
    if (m_skipReason.isEmpty())
        m_skipReason = why.isEmpty() ? QStringLiteral("not reached") : why;
}

QString MiraboAppTour::summary() const {
    // Failures hide the other counts: 3 passed, 1 skipped and 1 failed gives "tour: 1 failed".
    if (m_failures > 0)
        return QStringLiteral("tour: %1 failed").arg(m_failures);
    if (m_skipped > 0)
        return QStringLiteral("tour: %1 ok, %2 skipped").arg(m_passed).arg(m_skipped);
    return QStringLiteral("tour: all screens ok");
}

bool MiraboAppTour::registered(const QString& view) { return QuarnViews::metaObject(view) != nullptr; }

QString MiraboAppTour::topName() const { return m_app.navigation().topName(); }

QWidget* MiraboAppTour::top() const { return m_app.navigator().activeView(); }

bool MiraboAppTour::settled() const {
    // A pop-up that is still fading out counts as open.
    const bool popUp = m_app.menu() && (m_app.menu()->isVisible() || m_app.menu()->isOpen());
    return m_app.isStarted() && !m_app.navigator().isChanging() && !m_app.busy().isBusy() && !m_app.splashShowing() &&
           !popUp;
}

void MiraboAppTour::navigate(const QString& view, const QVariant& data, const QString& action) {
    m_app.dispatchEvent(std::make_shared<NavigationEvent>(view, data, action));
}

void MiraboAppTour::addDefaultSteps() {
    Step startUp;
    startUp.name = QStringLiteral("start-up");
    // Ten seconds longer than the default start-up deadline, so that deadline can run out and its
    // screen appear before the step times out.
    startUp.timeoutMs = MiraboApp::Options().startupDeadlineMs + 10000;
    startUp.check = [](MiraboAppTour& tour) -> QString {
        const QSize expected = platform::ui::DeviceProfile::current().resolution;
        if (tour.app().window()->size() != expected)
            return QStringLiteral("the window is %1x%2, the device %3x%4")
                .arg(tour.app().window()->width())
                .arg(tour.app().window()->height())
                .arg(expected.width())
                .arg(expected.height());
        const bool logged = QuarnContext::instance().isLogged();
        const QString top = tour.topName();
        // The first screen the start-up settles on: the Learn screen (maybe after the news of
        // the version) for a signed-in user, the welcome screen for anyone else, the offline
        // screen when nothing can be restored; none only while this build lacks the screen.
        const QString home = logged ? QuarnViews::LEARN : QuarnViews::HOME;
        QStringList allowed{home, QuarnViews::OFFLINE};
        if (logged)
            allowed << QuarnViews::WHATS_NEW;
        else
            // A stored sign-in the service refused ends on the sign-in screen, above the welcome screen.
            allowed << QuarnViews::LOG_IN_USER;
        if (top.isEmpty())
            return registered(home) ? QStringLiteral("no first screen, though %1 is built in (signed in: %2)")
                                          .arg(home, logged ? "yes" : "no")
                                    : QString();
        if (!allowed.contains(top))
            return QStringLiteral("first screen %1, expected one of %2 (signed in: %3)")
                .arg(top, allowed.join(QStringLiteral(", ")), logged ? "yes" : "no");
        return {};
    };
    add(startUp);
    // The order matters: the browse steps end by returning to the Learn screen, and the learn
    // steps report their first step as skipped when that screen is not on top.
    tourAccountScreens(*this);
    tourBrowseScreens(*this);
    tourLearnScreens(*this);
    tourEditScreens(*this);
    tourShellScreens(*this);
}

void MiraboAppTour::run() {
    // Saving a picture does not create missing folders, so without this every step would fail.
    QDir().mkpath(m_folder);
    m_index = 0;
    m_stepStarted = QDateTime::currentMSecsSinceEpoch();
    m_poll.start();
}

void MiraboAppTour::poll() {
    if (m_index >= m_steps.size()) {
        m_poll.stop();
        emit finished(m_failures);
        return;
    }
    const Step& step = m_steps[m_index];
    const bool ready = step.ready ? step.ready(*this) : settled();
    // Readiness is tested before the time, so a step that becomes ready late still gets its check.
    // With a limit of 20000 ms, a step still waiting at 20001 ms fails.
    if (!ready) {
        if (QDateTime::currentMSecsSinceEpoch() - m_stepStarted > step.timeoutMs)
            finishStep(QStringLiteral("not ready after %1 ms (on %2)")
                           .arg(step.timeoutMs)
                           .arg(topName().isEmpty() ? QStringLiteral("no screen") : topName()));
        return;
    }
    finishStep(step.check ? step.check(*this) : QString());
}

void MiraboAppTour::finishStep(const QString& problem) {
    // A copy, so the step stays valid while its next runs, even if that adds steps and the vector
    // moves its elements.
    const Step step = m_steps[m_index];
    // The number starts at 1 and is padded to two digits: index 0 with "start-up" gives
    // "01-start-up.png". The check has already run, so the picture includes what it changed on the
    // screen.
    const QString path =
        QDir(m_folder).absoluteFilePath(QStringLiteral("%1-%2.png").arg(m_index + 1, 2, 10, QLatin1Char('0')).arg(step.name));
    const bool saved = m_app.window()->grab().save(path);
    QString outcome = problem.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAIL: ") + problem;
    if (!saved)
        outcome = QStringLiteral("FAIL: the picture could not be saved");
    // Only a step without a problem can be skipped; a failure keeps its own text.
    if (outcome == QLatin1String("ok") && !m_skipReason.isEmpty())
        outcome = QStringLiteral("skipped: ") + m_skipReason;
    // Cleared before next is called, so a reason that next gives belongs to the following step.
    m_skipReason.clear();
    if (outcome.startsWith(QLatin1String("FAIL")))
        ++m_failures;
    else if (outcome.startsWith(QLatin1String("skipped")))
        ++m_skipped;
    else
        ++m_passed;
    const QString text = QStringLiteral("tour: %1 %2 %3").arg(step.name, path, outcome);
    m_report << text;
    emit line(text);
    ++m_index;
    m_stepStarted = QDateTime::currentMSecsSinceEpoch();
    // Runs after a failure or a timeout too, so a next cannot count on its screen being on top.
    // The index and start time have moved on, so the wait for what it opens counts for the
    // following step.
    if (step.next)
        step.next(*this);
}

} // namespace app
