// The tour's steps for the screens of src/app/views/account and src/app/views/courses: the
// welcome screen (or the Learn screen of a signed-in user), sign-in and registration with their
// checks before sending, then the course list and one course's details, and back to the bottom of
// the stack. A step's check reads the screen's state, not only its picture. Runs without the
// service skip what they cannot show: offline the course list stays empty and no course opens.
#include "tour/MiraboAppTour.h"

#include "app/MiraboApp.h"
#include "app/comps/EmptyAwareList.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/Locale.h"
#include "app/views/QuarnViews.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterUserView.h"
#include "app/views/courses/BrowseCoursesView.h"
#include "app/views/courses/CourseDetailsView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Group.h"
#include "platform/ui/Label.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace app {

namespace {

QString text(const char* key) { return Locale::getString(QString::fromLatin1(key)); }

template <typename T>
T* topAs(MiraboAppTour& tour) {
    return qobject_cast<T*>(tour.top());
}

bool on(MiraboAppTour& tour, const QString& view) { return tour.settled() && tour.topName() == view; }

// A tap as the learner gives it: press and release inside the control.
void tap(QWidget* control) {
    const QPoint at = control->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(control, &press);
    QCoreApplication::sendEvent(control, &release);
}

QString problemIf(bool wrong, const QString& what) { return wrong ? what : QString(); }

// Courses listed; an empty list holds only its empty-list row.
bool listsCourses(BrowseCoursesView& view) {
    return view.itemsGroup()->isVisible() && !view.itemsGroup()->dataProvider().isEmpty() &&
           !view.itemsGroup()->showsEmptyRow();
}

// Back to the screen at the bottom of the stack, where the following folders' steps start.
void backToFirst(MiraboAppTour& t) {
    auto& navigator = t.app().navigator();
    if (navigator.length() > 1)
        t.navigate(QuarnViews::nameOf(navigator.viewClassAt(0)), {}, NavigatorAction::POP_TO_FIRST);
}

bool atFirst(MiraboAppTour& t) { return t.settled() && t.app().navigator().length() == 1; }

} // namespace

void tourAccountScreens(MiraboAppTour& tour) {
    if (!MiraboAppTour::registered(QuarnViews::LOG_IN_USER))
        return;
    // The screen on top when the walk started.
    auto first = std::make_shared<QString>();

    MiraboAppTour::Step welcome;
    welcome.name = QStringLiteral("welcome");
    welcome.check = [first](MiraboAppTour& t) -> QString {
        *first = t.topName();
        auto* home = topAs<HomeView>(t);
        if (!home) {
            t.skip(QStringLiteral("the first screen is %1, not the welcome screen").arg(t.topName()));
            return {};
        }
        if (QuarnContext::instance().isLogged())
            return QStringLiteral("the welcome screen with a user signed in");
        for (auto* button : {home->loginButton(), home->registerButton(), home->anonymousButton()})
            if (!button->isVisible() || button->text().isEmpty())
                return QStringLiteral("a welcome button is missing");
        return {};
    };
    welcome.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::LOG_IN_USER); };
    tour.add(welcome);

    MiraboAppTour::Step signIn;
    signIn.name = QStringLiteral("sign-in");
    signIn.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::LOG_IN_USER); };
    signIn.check = [first](MiraboAppTour& t) -> QString {
        auto* view = topAs<LogInUserView>(t);
        if (!view)
            return QStringLiteral("no sign-in screen");
        // A refused stored sign-in opens the screen with the user's name; it never keeps a password.
        const bool named = *first == QuarnViews::LOG_IN_USER;
        if ((!named && !view->usernameInput()->text().isEmpty()) || !view->passwordInput()->text().isEmpty())
            return QStringLiteral("the sign-in form is not empty");
        // Why a start's sign-in failed is said in the learner's words, never as the raw fault.
        const QString reason = view->generalLabel()->text();
        static const char* const known[] = {"connection_error", "certificate_error", "certificate_date",
                                            "offline.no_login_data"};
        bool said = reason.isEmpty();
        for (const char* key : known)
            said = said || reason == text(key);
        if (!said)
            return QStringLiteral("the sign-in screen says \"%1\"").arg(reason);
        // Sent empty, the form says what is missing and sends nothing.
        view->usernameInput()->setText(QString());
        tap(view->loginButton());
        return problemIf(view->usernameField().error() != text("validation_required") ||
                             view->passwordField().error() != text("validation_required") || view->isSigningIn(),
                         QStringLiteral("an empty sign-in is not refused at its inputs"));
    };
    signIn.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::REGISTER_USER); };
    tour.add(signIn);

    MiraboAppTour::Step registration;
    registration.name = QStringLiteral("registration");
    registration.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::REGISTER_USER); };
    registration.check = [](MiraboAppTour& t) -> QString {
        auto* view = topAs<RegisterUserView>(t);
        if (!view)
            return QStringLiteral("no registration screen");
        view->usernameField().input->setText(QStringLiteral("tour-guest"));
        view->emailField().input->setText(QStringLiteral("tour-guest.example.org"));
        tap(view->registerButton());
        return problemIf(view->emailField().error() != text("validation_missing_at") || view->isRegistering(),
                         QStringLiteral("an address without the at sign is not refused"));
    };
    registration.next = [](MiraboAppTour& t) { t.navigate(QuarnViews::COURSES, {}, NavigatorAction::REPLACE); };
    tour.add(registration);

    MiraboAppTour::Step courses;
    courses.name = QStringLiteral("courses");
    courses.ready = [](MiraboAppTour& t) {
        auto* view = topAs<BrowseCoursesView>(t);
        // Online the courses arrive; offline nothing can.
        return on(t, QuarnViews::COURSES) && view && (!QuarnContext::instance().hasNetConnection() || listsCourses(*view));
    };
    courses.check = [](MiraboAppTour& t) -> QString {
        auto* view = topAs<BrowseCoursesView>(t);
        if (!view)
            return QStringLiteral("no course list");
        if (!QuarnContext::instance().hasNetConnection()) {
            t.skip(QStringLiteral("offline: no course can be listed"));
            return {};
        }
        if (!listsCourses(*view))
            return QStringLiteral("the course list shows no courses");
        return {};
    };
    courses.next = [](MiraboAppTour& t) {
        auto* view = topAs<BrowseCoursesView>(t);
        if (view && listsCourses(*view))
            view->itemsGroup()->tapRow(0, QPoint(10, 10));
        else
            backToFirst(t);
    };
    tour.add(courses);

    MiraboAppTour::Step details;
    details.name = QStringLiteral("course-details");
    details.ready = [](MiraboAppTour& t) { return on(t, QuarnViews::COURSE_DETAILS) || atFirst(t); };
    details.check = [](MiraboAppTour& t) -> QString {
        auto* view = topAs<CourseDetailsView>(t);
        if (!view) {
            t.skip(QStringLiteral("no course could be opened (offline)"));
            return {};
        }
        if (view->packageNameLabel()->text().isEmpty())
            return QStringLiteral("the course has no name");
        const auto options = view->shownOptions();
        if (QuarnContext::instance().isLogged() &&
            (options.size() != 1 || options.first().label != text("view_course")))
            return QStringLiteral("a signed-in learner is not offered to join");
        if (!QuarnContext::instance().isLogged() && options.size() > 1)
            return QStringLiteral("a guest is offered more than the sample lesson");
        return {};
    };
    details.next = [](MiraboAppTour& t) { backToFirst(t); };
    tour.add(details);
}

} // namespace app
