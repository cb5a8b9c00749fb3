#pragma once

#include "app/events/NavigationEvent.h"
#include "app/skins/RegisterSkins.h"
#include "app/views/MiraboViewBase.h"
#include "client/event/FaultEvents.h"
#include "client/model/ModelTypes.h"
#include "platform/events/EventDispatcher.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewNavigator.h"
#include "support/ShellFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTest>

#include <memory>

namespace testsupport {

// A phone-sized window with a navigator for screen tests, over the shell's services: the
// navigation requests the screens send are recorded instead of carried out, and the faults that
// reach the application's display (priority 0 on the facade) are recorded too.
struct ScreenHost {
    struct Request {
        QString view;
        QVariant data;
        QString action;
    };

    std::unique_ptr<platform::ui::Density::Override> density;
    ShellFixture shell;
    platform::EventDispatcher application;
    std::vector<Request> requests;
    QStringList faults; // event types that reached the display
    std::unique_ptr<platform::ui::ViewNavigator> navigator;
    platform::ListenerHandle navigated;
    platform::ListenerHandle jsonFaults;
    platform::ListenerHandle genericFaults;

    explicit ScreenHost(const QString& device = QStringLiteral("phone")) {
        const auto profile = platform::ui::DeviceProfile::parse(device);
        platform::ui::DeviceProfile::setCurrent(*profile);
        density = std::make_unique<platform::ui::Density::Override>(platform::ui::Density::classOf(profile->dpi));
        client::registerModelTypes();
        static const bool skins = (app::registerSkins(), true);
        Q_UNUSED(skins);
        app::MiraboViewBase::setRootDispatcher(&application);
        navigated = application.addTypedListener<app::NavigationEvent>(
            app::NavigationEvent::NAVIGATE,
            [this](app::NavigationEvent& e) { requests.push_back({e.view(), e.data(), e.action()}); });
        jsonFaults = shell.facade->addEventListener(
            client::JsonFaultEvent::JSON_FAULT, [this](platform::Event& e) { faults << e.type(); }, 0);
        genericFaults = shell.facade->addEventListener(
            client::GenericFaultEvent::GENERIC_FAULT, [this](platform::Event& e) { faults << e.type(); }, 0);
        navigator = std::make_unique<platform::ui::ViewNavigator>();
        navigator->setDefaultPushTransition(platform::ui::Transition::none());
        navigator->setDefaultPopTransition(platform::ui::Transition::none());
        navigator->resize(profile->resolution);
        navigator->show();
    }
    ~ScreenHost() {
        navigator.reset();
        app::MiraboViewBase::setRootDispatcher(nullptr);
    }

    // Pushes a screen and waits until it is active.
    template <typename T>
    T* open(const QVariant& data = {}) {
        navigator->pushView(&T::staticMetaObject, data, platform::ui::Transition::none());
        for (int i = 0; i < 200 && !(navigator->activeView() && navigator->activeView()->isActive()); ++i)
            QTest::qWait(5);
        QTest::qWait(10); // the screen's first layout and paint, as a learner would see it
        return qobject_cast<T*>(navigator->activeView());
    }

    QString lastRequest() const {
        return requests.empty() ? QString() : requests.back().view + QLatin1Char(' ') + requests.back().action;
    }

    // Saves the window as a PNG under the build folder and returns the picture.
    QImage save(const QString& name) const {
        const QString dir = QDir::current().filePath(QStringLiteral("gallery/screens"));
        QDir().mkpath(dir);
        const QImage image = navigator->grab().toImage();
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }
};

} // namespace testsupport
