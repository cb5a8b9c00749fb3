#pragma once

// What the shell's screen tests share: English texts, a root that catches navigation requests, a
// phone-sized window holding one screen, and pictures at a density.
#include "app/comps/QuarnViewNavigator.h"
#include "app/events/NavigationEvent.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "platform/ui/DeviceProfile.h"
#include "support/ShellFixture.h"
#include "support/ScreenInput.h"

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

namespace shelltest {

inline void useEnglish() {
    app::Locale::setPreferredLanguagesOverride(QStringList{QStringLiteral("en")});
    app::Locale::reset();
    app::Locale::initialize();
    QTRY_COMPARE(app::Locale::getString("ok"), QStringLiteral("OK"));
    static const bool skins = [] {
        app::registerSkins();
        return true;
    }();
    Q_UNUSED(skins);
}

// The shell's services with English texts (the texts live with the services).
struct EnglishShell : testsupport::ShellFixture {
    EnglishShell() { useEnglish(); }
};

// Catches what bubbles out of the screens and the menu.
struct Root : platform::EventDispatcher {
    QList<std::shared_ptr<app::NavigationEvent>> navigations;
    platform::ListenerHandle handle = addEventListener(app::NavigationEvent::NAVIGATE, [this](platform::Event& e) {
        navigations << std::static_pointer_cast<app::NavigationEvent>(static_cast<app::NavigationEvent&>(e).clone());
    });
    Root() { app::MiraboViewBase::setRootDispatcher(this); }
    ~Root() { app::MiraboViewBase::setRootDispatcher(nullptr); }
    QString last() const {
        return navigations.isEmpty() ? QString()
                                     : navigations.last()->view() + QLatin1Char(' ') + navigations.last()->action();
    }
};

// A phone window with a navigator holding one screen, shown and activated.
template <typename View>
struct Screen {
    QWidget window;
    app::QuarnViewNavigator* navigator;
    View* view = nullptr;
    explicit Screen(const QVariant& data = {}, QSize size = {480, 800}) {
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new app::QuarnViewNavigator(&window);
        layout->addWidget(navigator);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        navigator->pushView(&View::staticMetaObject, data, platform::ui::Transition::none());
        QTRY_VERIFY(!navigator->isChanging());
        view = qobject_cast<View*>(navigator->activeView());
        QVERIFY(view);
    }
};

inline QString galleryDir(int density) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery/shell/%1").arg(density);
    QDir().mkpath(dir);
    return dir;
}

inline void click(QWidget* w) { testsupport::click(w); }

// The rows of a picture test: two densities.
inline void densityRows() {
    QTest::addColumn<int>("density");
    QTest::newRow("240") << 240;
    QTest::newRow("320") << 320;
}

// Saves a picture of the screen at the density, in a phone window of that density, with anna
// signed in; `prepare` puts the screen in the state to look at.
template <typename View>
void savePicture(const QString& name, int density, const QVariant& data = {},
                 const std::function<void(View*)>& prepare = {}) {
    platform::ui::Density::Override fixed(density);
    EnglishShell shell;
    shell.context->logIn(client::Credentials(QStringLiteral("anna"), QStringLiteral("pw")));
    Screen<View> screen(data, QSize(480, 800) * density / 240);
    if (prepare)
        prepare(screen.view);
    QTest::qWait(100);
    QVERIFY(screen.window.grab().save(galleryDir(density) + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace shelltest
