#pragma once

// Screens of the browsing folder driven offscreen: the shell's services over a recording facade,
// a navigator holding the screen, replies given as the service's JSON through the recording API,
// and what bubbles out of the screens (navigation requests) caught at the root.

#include "app/events/NavigationEvent.h"
#include "app/events/NetworkEvent.h"
#include "app/globals/QuarnContext.h"
#include "app/skins/RegisterSkins.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/ResponseCache.h"
#include "client/model/ModelTypes.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewNavigator.h"
#include "support/RecordingMiraboApi.h"
#include "support/RecordingNativeUtil.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QtTest>

namespace browsetest {

// Records the information pop-ups too.
class Native : public testsupport::RecordingNativeUtil {
public:
    QStringList infos;
    void createNativeInfoDialog(const QString& title, const QString& message) override {
        infos << title + " | " + message;
    }
};

struct Root : platform::EventDispatcher {
    QList<std::shared_ptr<app::NavigationEvent>> navigations;
    platform::ListenerHandle handle = addEventListener(app::NavigationEvent::NAVIGATE, [this](platform::Event& e) {
        navigations << std::static_pointer_cast<app::NavigationEvent>(static_cast<app::NavigationEvent&>(e).clone());
    });
    Root() { app::MiraboViewBase::setRootDispatcher(this); }
    ~Root() { app::MiraboViewBase::setRootDispatcher(nullptr); }
    QStringList requests() const {
        QStringList out;
        for (const auto& n : navigations)
            out << n->view() + " " + n->action();
        return out;
    }
};

inline void setUpOnce() {
    static bool done = false;
    if (done)
        return;
    done = true;
    client::registerModelTypes();
    client::RegisterClassAliasses::touch();
    app::registerSkins();
    app::registerViews();
}

struct Harness {
    testsupport::ShellFixture shell;
    std::shared_ptr<Native> native = std::make_shared<Native>();
    testsupport::RecordingMiraboApi api;
    Root root;
    std::unique_ptr<platform::ui::ViewNavigator> navigator;
    std::size_t served = 0;

    explicit Harness(bool signedIn = true) {
        setUpOnce();
        app::NativeUtilFactory::setInstance(native);
        if (signedIn)
            shell.context->logIn(client::Credentials(QStringLiteral("ala"), QStringLiteral("pw")));
        navigator = std::make_unique<platform::ui::ViewNavigator>();
        navigator->setDefaultPushTransition(platform::ui::Transition::none());
        navigator->setDefaultPopTransition(platform::ui::Transition::none());
        navigator->resize(platform::ui::DeviceProfile::current().resolution);
        navigator->show();
    }
    ~Harness() {
        navigator.reset();
        app::NativeUtilFactory::setInstance(nullptr);
    }

    template <typename T>
    T* push(const QVariant& data = {}) {
        navigator->pushView(&T::staticMetaObject, data);
        if (!QTest::qWaitFor([&] { return qobject_cast<T*>(navigator->activeView()) && !navigator->isChanging(); }))
            return nullptr;
        QCoreApplication::processEvents();
        return qobject_cast<T*>(navigator->activeView());
    }

    const testsupport::RecordingFacade::Call& call(std::size_t i) { return shell.facade->calls.at(i); }
    std::size_t calls() const { return shell.facade->calls.size(); }

    // Hands the next command the context gave the facade to the recording API (through the user's
    // cache for a caching wrapper), and gives back the API method it called.
    QString send() {
        const auto& c = shell.facade->calls.at(served++);
        if (auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(c.command))
            wrapper->setCache(client::userResponseCache(shell.context->name()));
        const std::size_t before = api.invocations.size();
        c.command->call(api, c.mode);
        return api.invocations.size() > before ? api.last().method : QString();
    }

    // Answers the API's last request with a JSON body and waits until it is decoded and handled.
    void reply(const QByteArray& json, int status = 200) {
        client::RpcResultEvent r;
        r.statusCode = status;
        r.body = json;
        api.last().responder->result(r);
        QTest::qWait(60);
    }

    // Sends the next handed command and answers it.
    QString serve(const QByteArray& json, int status = 200) {
        const QString method = send();
        reply(json, status);
        return method;
    }

    void setOnline(bool online) {
        auto& monitor = shell.context->networkMonitor();
        monitor.setAvailable(online);
        monitor.dispatchEvent(app::NetworkEvent(online ? app::NetworkEvent::CONNECTED : app::NetworkEvent::DISCONNECTED));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<client::ResponseCache> cache() { return client::userResponseCache(shell.context->name()); }

    // A screenshot under the build folder, for looking at.
    QString grab(QWidget& screen, const QString& name) {
        const QString dir = QDir::current().filePath(
            QStringLiteral("gallery/browse/%1").arg(platform::ui::Density::application()));
        QDir().mkpath(dir);
        const QString path = dir + u'/' + name + QStringLiteral(".png");
        navigator->grab().save(path);
        Q_UNUSED(screen);
        return path;
    }
};

} // namespace browsetest
