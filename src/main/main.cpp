// The client's start-up without screens: it restores or signs in the user against the learning
// service, loads the server configuration and prints the Learn screen's folders with the day's
// counts. The screens are built on top of this sequence.
#include "app/globals/BootstrapHelper.h"
#include "app/globals/Configuration.h"
#include "app/globals/QuarnContext.h"
#include "app/utils/BufferLoggingTarget.h"
#include "app/utils/DevelopmentLog.h"
#include "app/utils/DeviceIdentifier.h"
#include "app/utils/Locale.h"
#include "client/api/SiteBaseUrl.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/DeviceId.h"
#include "client/api/NetworkAccess.h"
#include "client/event/FaultEvents.h"
#include "client/event/PageEvents.h"
#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/Log.h"
#include "platform/store/StorageLocation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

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
    return e.type();
}

void finish(int code) {
    out().flush();
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

void printFolders(const client::Folders& folders) {
    out() << Locale::getString(QStringLiteral("Learn")) << "\n";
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
    auto command = std::make_shared<client::GetFolders>(context.isLogged());
    command->addCallback([](client::GetFoldersEvent& e) { printFolders(e.result()); })
        .addFaultCallback([](client::QuarnFaultEvent& e) {
            out() << "The folders could not be loaded: " << faultText(e) << "\n";
            finish(1);
        });
    context.call(command);
}

// What follows every sign-in and the start with a stored user.
void afterLoggedIn() {
    auto& context = QuarnContext::instance();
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
            out() << "Sign-in failed: " << faultText(e) << "\n";
            QuarnContext::instance().logOut();
            finish(1);
        });
    context.call(command);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("flashcards"));
    QCoreApplication::setApplicationVersion(client::AppVersion::version());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Signs in to the learning service (or restores the stored user) and lists the folders "
        "with the day's flashcards. The password is read from FLASHCARDS_PASSWORD."));
    parser.addHelpOption();
    parser.addVersionOption();
    Configuration::addOptions(parser);
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Also trust the certificates of this PEM file."),
                                    QStringLiteral("file"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Sign in as this user."),
                                  QStringLiteral("name"));
    parser.addOption(caFile);
    parser.addOption(user);
    parser.process(application);
    QString configurationError;
    if (!Configuration::applyOptions(parser, &configurationError)) {
        out() << configurationError << "\n";
        return 2;
    }
    if (const QString problem = Configuration::current().problem(); !problem.isEmpty()) {
        out() << problem << "\n";
        return 2;
    }
    // Older versions made the private folder readable by everyone.
    if (!platform::secureStorageDirectory())
        out() << "The private data folder cannot be made readable by its owner only: "
              << platform::storageDirectory() << "\n";

    auto console = std::make_shared<platform::ConsoleTarget>();
    console->setLevel(platform::LogLevel::Warn);
    platform::Log::addTarget(console);

    if (parser.isSet(caFile)) {
        QString error;
        if (client::addCaCertificatesFromFile(parser.value(caFile), &error) <= 0) {
            out() << "No certificate could be read from " << parser.value(caFile) << ": " << error << "\n";
            return 2;
        }
    }
    client::setSiteBaseUrl(Configuration::current().siteUrl);

    // The start-up order: texts, the development log, the device identifier (the context's
    // monitor reads it), the monitor, the log buffer, the stored user.
    Locale::initialize();
    DevelopmentLog::setUp();
    client::setDeviceId(deviceIdentifier());
    auto& context = QuarnContext::instance();
    context.networkMonitor().start();
    auto buffer = std::make_shared<BufferLoggingTarget>(100);
    buffer->setFilters({QStringLiteral("pl.*")});
    platform::Log::addTarget(buffer);
    std::optional<client::Credentials> requested;
    if (parser.isSet(user)) {
        const QString password = qEnvironmentVariable("FLASHCARDS_PASSWORD");
        if (password.isEmpty()) {
            out() << "Give the password in FLASHCARDS_PASSWORD.\n";
            return 2;
        }
        requested = client::Credentials(parser.value(user).trimmed(), password);
    }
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
    const int code = application.exec();
    context.persistUserData();
    // The last save may wait for the secret store: the loop runs again until it is done.
    if (context.credentialsFile().pending()) {
        context.credentialsFile().whenIdle([] { QCoreApplication::exit(0); });
        application.exec();
    }
    return code;
}
