#include "FolderListing.h"

#include "app/events/NetworkEvent.h"
#include "app/globals/BootstrapHelper.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/DevelopmentLog.h"
#include "app/utils/DeviceIdentifier.h"
#include "app/utils/Locale.h"
#include "app/utils/NetworkMonitor.h"
#include "client/api/DeviceId.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/event/FaultEvents.h"
#include "client/event/PageEvents.h"
#include "platform/logging/Log.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

using namespace app;

namespace {

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// The message a fault carries: the service's text, or the transport's.
QString faultText(client::QuarnFaultEvent& e) {
    if (auto* json = dynamic_cast<client::JsonFaultEvent*>(&e))
        return json->fault().error_text;
    if (auto* generic = dynamic_cast<client::GenericFaultEvent*>(&e))
        return generic->fault().message();
    // A fault of neither kind is named by its event type, so the printed line still says
    // something.
    return e.type();
}

bool& finished() {
    static bool done = false;
    return done;
}

// The first outcome ends the run; what comes after it is not printed.
void finish(int code) {
    finished() = true;
    out().flush();
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// Offline the context drops what it is asked to call, so nothing would ever answer: the run ends.
void endOffline() {
    if (finished())
        return;
    out() << "The folders could not be loaded: the learning service cannot be reached (offline).\n";
    finish(1);
}

void printFolders(const client::Folders& folders) {
    out() << Locale::getString(QStringLiteral("Learn")) << "\n";
    // An empty list prints the heading alone and still ends with code 0.
    for (const client::Folder& f : folders.items)
        out() << QStringLiteral("  %1 [%2]: %3 due today, %4 done, %5 in learning\n")
                     .arg(f.name, f.type)
                     .arg(f.forToday)
                     .arg(f.doneToday)
                     .arg(f.inLearning);
    finish(0);
}

void showFolders() {
    auto& context = QuarnContext::instance();
    if (!context.hasNetConnection())
        return endOffline();
    auto command = std::make_shared<client::GetFolders>(context.isLogged());
    command->addCallback([](client::GetFoldersEvent& e) { printFolders(e.result()); })
        .addFaultCallback([](client::QuarnFaultEvent& e) {
            if (finished())
                return;
            out() << "The folders could not be loaded: " << faultText(e) << "\n";
            finish(1);
        });
    context.call(command);
}

// What follows every sign-in and the start with a stored user.
void afterLoggedIn() {
    auto& context = QuarnContext::instance();
    if (!context.hasNetConnection())
        return endOffline();
    context.storeCurrentSettings();
    auto bootstrap = std::make_shared<BootstrapHelper>();
    auto handle = std::make_shared<platform::ListenerHandle>();
    *handle = bootstrap->addEventListener(BootstrapHelper::COMPLETE, [bootstrap, handle](platform::Event&) {
        QTimer::singleShot(0, qApp, [bootstrap, handle] {
            handle->remove();
            showFolders();
        });
    });
    bootstrap->bootstrapAccountData();
}

void signIn(const client::Credentials& credentials) {
    auto& context = QuarnContext::instance();
    context.logIn(credentials);
    auto command = std::make_shared<client::LogIn>(credentials.username, credentials.password);
    command->addCallback([](platform::Event&) { afterLoggedIn(); })
        .addFaultCallback([](client::QuarnFaultEvent& e) {
            if (finished())
                return;
            out() << "Sign-in failed: " << faultText(e) << "\n";
            QuarnContext::instance().logOut();
            finish(1);
        });
    context.call(command);
}

} // namespace

void listFoldersHeadless(const std::optional<client::Credentials>& requested) {
    // The start-up order: texts, the development log, the device identifier (the context's
    // monitor reads it), the monitor, the log buffer, the stored user.
    Locale::initialize();
    DevelopmentLog::setUp();
    client::setDeviceId(deviceIdentifier());
    auto& context = QuarnContext::instance();
    context.networkMonitor().start();
    static platform::ListenerHandle offline = context.networkMonitor().addEventListener(
        NetworkEvent::DISCONNECTED, [](platform::Event&) { endOffline(); });
    auto buffer = std::make_shared<BufferLoggingTarget>(100);
    buffer->setFilters({QStringLiteral("pl.*")});
    platform::Log::addTarget(buffer);
    // The stored sign-in comes from the secret store, which answers from the event loop.
    QuarnContext::initialize([requested] {
        if (requested)
            signIn(*requested);
        else if (QuarnContext::instance().isLogged())
            afterLoggedIn();
        else {
            out() << "No user is stored on this device: sign in with --user.\n";
            finish(2);
        }
    });
}
