/*
 * Takes the home, sign-in and registration screens through plain, error and turned states, saves a
 * picture of each and measures the parts of the home and sign-in screens. One host serves the
 * whole sequence: screens are opened on top of each other and popped at the end, so the steps
 * depend on their order. Layout faults are gathered and reported together at the end, so a bad
 * layout does not keep later pictures from being saved.
 */
#pragma once

// The account screens in their states, saved as PNG files under the build folder at one device
// profile, with a check that the parts a learner must read are inside the window and do not
// overlap.

#include "app/utils/Locale.h"
#include "app/views/account/AccountForm.h"
#include "app/views/account/HomeView.h"
#include "app/views/account/LogInUserView.h"
#include "app/views/account/RegisterAccountViews.h"
#include "app/views/account/RegisterUserView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Picture.h"
#include "support/ScreenHost.h"

#include <QLineEdit>
#include <QtTest>

namespace accountgallery {

// The parts that must be seen whole: inside the window, not cut by it, and not over each other.
inline QStringList layoutFaults(QWidget* window, const QList<QWidget*>& parts) {
    QStringList faults;
    QList<QRect> placed;
    for (QWidget* part : parts) {
        if (!part) {
            faults << QStringLiteral("a part is missing");
            continue;
        }
        // A hidden part is no fault and takes no room, so others may lie where it would be.
        if (!part->isVisible())
            continue;
        // Parts may have different parents, so their places are compared in window coordinates.
        const QRect r(part->mapTo(window, QPoint(0, 0)), part->size());
        if (!window->rect().contains(r))
            faults << part->objectName() + QStringLiteral(" leaves the window");
        // A part squeezed to almost nothing could pass the other two checks.
        if (r.width() < 4 || r.height() < 4)
            faults << part->objectName() + QStringLiteral(" has no room");
        // Comparing with the parts placed so far tests each pair once. Parts that merely touch do
        // not intersect.
        for (const QRect& other : placed)
            if (other.intersects(r))
                faults << part->objectName() + QStringLiteral(" overlaps another part");
        placed << r;
    }
    return faults;
}

// The QVERIFY macros return from this function, not from the test slot that calls it, so a slot
// that did more after run() would go on after a failure. The suffix keeps the pictures of
// different profiles apart.
inline void run(const QString& device, const QString& suffix) {
    testsupport::ScreenHost host(device);
    app::registerAccountViews();
    QStringList faults;

    auto* home = host.open<app::HomeView>();
    host.save(QStringLiteral("home_") + suffix);
    faults << layoutFaults(host.navigator.get(), {home->logo(), home->loginButton(), home->registerButton(),
                                                  home->anonymousButton(), home->informationLink()});

    auto* login = host.open<app::LogInUserView>();
    host.save(QStringLiteral("login_") + suffix);
    login->usernameInput()->setText(QStringLiteral("ala"));
    login->usernameField().setError(QStringLiteral("There is no account with this user name or e-mail address."));
    login->passwordField().setError(QStringLiteral("Too many wrong passwords. Please try again in 30 s."));
    login->generalLabel()->setMessage(app::Locale::getString(QStringLiteral("connection_error")));
    // Lets the event loop lay the form out again around the new messages before the picture is
    // taken.
    QTest::qWait(20);
    host.save(QStringLiteral("login_errors_") + suffix);
    faults << layoutFaults(host.navigator.get(),
                           {login->usernameInput(), login->passwordInput(), login->loginButton(), login->recoveryLink()});

    auto* registration = host.open<app::RegisterUserView>();
    host.save(QStringLiteral("register_") + suffix);
    registration->usernameField().setError(QStringLiteral("A user name has 3 to 32 letters, digits or the signs . _ -"));
    registration->emailField().setError(QStringLiteral("An account with this e-mail address exists already."));
    registration->passwordField().setError(QStringLiteral("A password has at least 6 characters."));
    registration->generalValidationLabel()->setMessage(QStringLiteral("Accept the terms of use to register."));
    QTest::qWait(20);
    host.save(QStringLiteral("register_errors_") + suffix);

    // Turned: the landscape arrangements.
    const QSize portrait = host.navigator->size();
    host.navigator->resize(portrait.transposed());
    QTest::qWait(20);
    host.save(QStringLiteral("register_landscape_") + suffix);
    // Takes off registration, then sign-in, which leaves the home screen on top.
    host.navigator->popView(platform::ui::Transition::none());
    host.navigator->popView(platform::ui::Transition::none());
    QTest::qWait(20);
    // A covered screen is made again when it comes back.
    home = qobject_cast<app::HomeView*>(host.navigator->activeView());
    QVERIFY(home);
    host.save(QStringLiteral("home_landscape_") + suffix);
    faults << layoutFaults(host.navigator.get(), {home->logo(), home->loginButton(), home->registerButton(),
                                                  home->anonymousButton(), home->informationLink()});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

} // namespace accountgallery
