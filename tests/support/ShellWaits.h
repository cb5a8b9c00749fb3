#pragma once

#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "support/ShellFixture.h"

#include <QtTest>

namespace testsupport {

// Started and no screen change under way, also a moment later (a change may follow a change).
inline bool settled(app::MiraboApp& app) {
    const auto still = [&app] { return app.isStarted() && !app.navigator().isChanging(); };
    for (int i = 0; i < 10; ++i) {
        if (!QTest::qWaitFor(still, 5000))
            return false;
        QTest::qWait(60);
        if (still())
            return true;
    }
    return false;
}

// Signs the user in, waits for the stored sign-in, and starts over with it, as after a restart
// with that user stored.
inline void storeUser(ShellFixture& f, const QString& name) {
    f.context->logIn(client::Credentials(name, QStringLiteral("pw")));
    f.context->storeCurrentSettings();
    QVERIFY(QTest::qWaitFor([&f] { return !f.context->credentialsFile().pending(); }, 5000));
    f.makeContext();
}

} // namespace testsupport
