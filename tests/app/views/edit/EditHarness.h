#pragma once

// The services of the editing screens over recording fakes: a signed-in context whose commands
// are answered with the service's JSON replies, native pop-ups that the test answers, and the
// navigation requests the screens make.

#include "app/events/NavigationEvent.h"
#include "app/events/QuizEvent.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/edit/ScriptedNativeUtil.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/ResponseCache.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtTest>

namespace edittest {

// JSON written with single quotes, so that it reads well inside a test.
inline QByteArray json(const char* text) { return QByteArray(text).replace('\'', '"'); }

// Where the screens' pictures go, under the build folder.
inline QString galleryDir() {
    const QString dir = QDir::current().filePath("gallery/edit");
    QDir().mkpath(dir);
    return dir;
}
// The two densities the screens are looked at, and the phone screen of each.
inline void densities() {
    QTest::addColumn<int>("density");
    QTest::newRow("240") << 240;
    QTest::newRow("480") << 480;
}
inline QSize screenAt(int density) { return density == 240 ? QSize(480, 800) : QSize(1080, 1920); }

struct Navigation {
    QString view;
    QString action;
    QVariant data;
};

struct EditHarness {
    testsupport::ShellFixture f;
    std::shared_ptr<ScriptedNativeUtil> native = std::make_shared<ScriptedNativeUtil>();
    testsupport::RecordingMiraboApi api;
    platform::EventDispatcher root;
    QList<Navigation> navigations;
    platform::ListenerHandle navigated;
    std::size_t sent = 0;       // facade calls handed to the api
    std::size_t answered = 0;   // invocations answered

    EditHarness() {
        client::RegisterClassAliasses::touch();
        static const bool skins = (app::registerSkins(), true);
        Q_UNUSED(skins);
        app::NativeUtilFactory::setInstance(native);
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(true);
        app::MiraboViewBase::setRootDispatcher(&root);
        navigated = root.addTypedListener<app::NavigationEvent>(app::NavigationEvent::NAVIGATE,
                                                                [this](app::NavigationEvent& e) {
                                                                    navigations << Navigation{e.view(), e.action(), e.data()};
                                                                });
    }
    ~EditHarness() {
        app::MiraboViewBase::setRootDispatcher(nullptr);
        app::NativeUtilFactory::setInstance(nullptr);
    }

    void setOnline(bool online) { f.context->networkMonitor().setAvailable(online); }

    // Hands every command the context passed on to the recording api (through its cache wrapper).
    void flush() {
        while (sent < f.facade->calls.size()) {
            auto& call = f.facade->calls[sent++];
            if (auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(call.command))
                wrapper->setCache(client::userResponseCache(f.context->name()));
            call.command->call(api, call.mode);
        }
    }
    // The methods called since the last look, in order.
    QStringList methods() {
        flush();
        QStringList out;
        for (const auto& i : api.invocations)
            out << i.method;
        return out;
    }
    // The last invocation of a method; fails the test when there is none.
    const testsupport::RecordingMiraboApi::Invocation* last(const QString& method) {
        flush();
        for (auto it = api.invocations.rbegin(); it != api.invocations.rend(); ++it)
            if (it->method == method)
                return &*it;
        return nullptr;
    }
    int count(const QString& method) { return int(methods().count(method)); }
    unsigned modeOf(const QString& method) {
        flush();
        for (std::size_t i = f.facade->calls.size(); i-- > 0;) {
            auto* command = f.facade->calls[i].command.get();
            Q_UNUSED(command);
        }
        // The facade calls and the invocations come in the same order.
        for (std::size_t i = api.invocations.size(); i-- > 0;)
            if (api.invocations[i].method == method)
                return f.facade->calls[i].mode;
        return 0;
    }

    // Answers the last call of the method with a JSON body (or an error body for a status >= 400).
    void reply(const QString& method, const QByteArray& body, int status = 200) {
        const auto* invocation = last(method);
        QVERIFY2(invocation, qPrintable("no call of " + method));
        client::RpcResultEvent r;
        r.statusCode = status;
        r.body = body;
        invocation->responder->result(r);
        QTest::qWait(40); // replies are decoded on a timer
    }
    void transportFault(const QString& method) {
        const auto* invocation = last(method);
        QVERIFY2(invocation, qPrintable("no call of " + method));
        client::RpcFaultEvent fault;
        fault.fault.faultCode = QStringLiteral("Server.Error.Request");
        invocation->responder->fault(fault);
        QTest::qWait(40);
    }

    static QByteArray png(QColor color, QSize size = {60, 40}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Answers the last picture download.
    void replyPicture(QColor color) {
        const auto* invocation = last("binaryGet");
        QVERIFY2(invocation, "no picture download");
        client::RpcResultEvent r;
        r.statusCode = 200;
        r.body = png(color);
        invocation->responder->result(r);
        QTest::qWait(40);
    }

    QString text(const char* key) const { return app::Locale::getString(QString::fromLatin1(key)); }
};

} // namespace edittest
