// The client: the application in a window the size of the device profile, pointed at the
// learning service. Without a display it can run the tour (--tour DIR: the same client,
// offscreen, walked through its screens, one PNG per screen) or list the Learn screen's folders
// (--list-folders).
#include "FolderListing.h"

#include "app/MiraboApp.h"
#include "tour/MiraboAppTour.h"
#include "app/MiraboApplication.h"
#include "app/globals/Configuration.h"
#include "app/globals/QuarnContext.h"
#include "app/learning/SoundPlayer.h"
#include "app/native/NativeServices.h"
#include "app/utils/NativeUtilService.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/utils/Locale.h"
#include "app/utils/SplunkLoggingTarget.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "client/api/AppVersion.h"
#include "client/api/NetworkAccess.h"
#include "client/api/SiteBaseUrl.h"
#include "platform/logging/ConsoleTarget.h"
#include "platform/logging/Log.h"
#include "platform/services/ServiceOwner.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/DeviceOrientation.h"
#include "platform/ui/DeviceProfile.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cstring>
#include <optional>

using namespace app;

namespace {

// Text stays in the stream's buffer until a flush or until the static is destroyed at exit, which
// is how messages written before an early return get out. Lines that a reader waits for are
// flushed at once.
QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

// Searches the raw arguments because the answer is needed before the application object exists and
// the parser runs. For --tour it accepts "--tour" and "--tour=shots" but not "--tourist", where
// the character after the first six is an i.
bool hasArgument(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    // Starts at 1 to pass over the program name. When the first n characters match, argv[i][n] is
    // at worst the terminating zero, so reading it stays inside the string.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0 || (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '='))
            return true;
    return false;
}

// An address given for the service's pictures must be an absolute web address.
QString siteProblem(const QString& site) {
    if (site.isEmpty())
        return {};
    if (const QString problem = Configuration::addressProblem(QStringLiteral("site address"), site); !problem.isEmpty())
        return problem;
    const QUrl url(site, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("The site address \"%1\" is not an http:// or https:// address with a host.").arg(site);
    return {};
}

// Gives the line without its line end and surrounding blanks. A file that cannot be opened gives
// an empty string, the same result as an empty first line.
QString firstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

int main(int argc, char** argv) {
    // The device profile decides the window and the density; Qt's own scaling stays out. Both
    // must be settled before the application object exists.
    QString deviceError;
    if (!platform::ui::DeviceProfile::applyCommandLine(argc, argv, &deviceError)) {
        QTextStream(stderr) << deviceError << "\n";
        return 2;
    }
    // The tour and the listing need no display.
    if (hasArgument(argc, argv, "--tour") || hasArgument(argc, argv, "--list-folders"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    selectMediaBackend();

    MiraboApplication application(argc, argv);
    // The services' state goes before the application object does.
    platform::ServiceOwner services;
    QCoreApplication::setApplicationName(QStringLiteral("flashcards"));
    QCoreApplication::setApplicationVersion(client::AppVersion::version());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The flashcard client in a phone-sized window. The password of --user is read from "
        "FLASHCARDS_PASSWORD; without --user the user stored on the device is restored."));
    parser.addHelpOption();
    parser.addVersionOption();
    Configuration::addOptions(parser);
    const QCommandLineOption caFile(QStringLiteral("ca-file"),
                                    QStringLiteral("Also trust the certificates of this PEM file."),
                                    QStringLiteral("file"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Sign in as this user."),
                                  QStringLiteral("name"));
    const QCommandLineOption device(QStringLiteral("device"), platform::ui::DeviceProfile::optionHelp(),
                                    QStringLiteral("profile"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("The interface language first: pl, en or es."),
                                  QStringLiteral("code"));
    const QCommandLineOption tour(QStringLiteral("tour"),
                                  QStringLiteral("Run offscreen through the screens, save one PNG per screen in "
                                                 "this folder, print their paths and exit (1 when a screen's "
                                                 "state is wrong)."),
                                  QStringLiteral("dir"));
    const QCommandLineOption listFolders(QStringLiteral("list-folders"),
                                         QStringLiteral("No window: sign in, print the Learn screen's folders, exit."));
    const QCommandLineOption logService(QStringLiteral("log-service"),
                                        QStringLiteral("https base address of the outside log service (posts only "
                                                       "with the setting adv_logging on and an index and a credential)."),
                                        QStringLiteral("url"));
    const QCommandLineOption logIndex(QStringLiteral("log-index"), QStringLiteral("Index of the outside log service."),
                                      QStringLiteral("id"));
    const QCommandLineOption logUser(QStringLiteral("log-user"), QStringLiteral("User of the outside log service."),
                                     QStringLiteral("name"));
    const QCommandLineOption logCredentialFile(
        QStringLiteral("log-credential-file"),
        QStringLiteral("Read the outside log service's credential from the first line of this file (or from "
                       "FLASHCARDS_LOG_CREDENTIAL)."),
        QStringLiteral("file"));
    const QCommandLineOption traceScreens(QStringLiteral("trace-screens"),
                                          QStringLiteral("Print the screens built in, every screen shown and what "
                                                         "each BACK did (for tests that drive the window)."));
    for (const auto* o : {&caFile, &user, &device, &lang, &tour, &listFolders, &logService, &logIndex, &logUser,
                          &logCredentialFile, &traceScreens})
        parser.addOption(*o);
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
    if (const QString problem = siteProblem(Configuration::current().siteUrl); !problem.isEmpty()) {
        out() << problem << "\n";
        return 2;
    }
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang).trimmed().toLower();
        if (code != QLatin1String("pl") && code != QLatin1String("en") && code != QLatin1String("es")) {
            out() << "Unknown language \"" << parser.value(lang) << "\": use pl, en or es.\n";
            return 2;
        }
        Locale::setPreferredLanguagesOverride(QStringList{code});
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

    // The outside log service: nothing is configured unless given; a credential never on the
    // command line.
    SplunkLoggingTarget::Config remote;
    remote.baseUrl = parser.value(logService);
    remote.index = parser.value(logIndex);
    remote.user = parser.value(logUser);
    remote.password = parser.isSet(logCredentialFile) ? firstLine(parser.value(logCredentialFile))
                                                      : qEnvironmentVariable("FLASHCARDS_LOG_CREDENTIAL");
    SplunkLoggingTarget::instance()->configure(remote);

    std::optional<client::Credentials> requested;
    if (parser.isSet(user)) {
        const QString password = qEnvironmentVariable("FLASHCARDS_PASSWORD");
        if (password.isEmpty()) {
            out() << "Give the password in FLASHCARDS_PASSWORD.\n";
            return 2;
        }
        requested = client::Credentials(parser.value(user).trimmed(), password);
    }

    int code = 0;
    if (parser.isSet(listFolders)) {
        listFoldersHeadless(requested);
        code = application.exec();
    } else {
        DPI::install();
        for (const QString& error : registerSkins())
            out() << "style: " << error << "\n";
        registerViews();

        MiraboApp::Options options;
        options.signIn = requested;
        if (parser.isSet(tour))
            options.splashMs = 0;
        MiraboApp window(options);
        window.setWindowTitle(QStringLiteral("Flashcards"));
        // Toasts, pop-ups and the spinner open over the window.
        NativeUtilFactory::setInstance(createNativeUtilService(&window));
        platform::ui::applyProfileToWindow(&window);
        // Ctrl+R turns the simulated device.
        platform::ui::DeviceOrientation::instance().attach(&window);
        if (parser.isSet(traceScreens)) {
            for (const QString& name : {QuarnViews::HOME, QuarnViews::LEARN, QuarnViews::SEARCH, QuarnViews::SETTINGS,
                                        QuarnViews::LOG_IN_USER, QuarnViews::OFFLINE, QuarnViews::WHATS_NEW})
                if (QuarnViews::metaObject(name))
                    out() << "registered: " << name << "\n";
            auto print = [](const QString& text) {
                out() << text << "\n";
                out().flush();
            };
            QObject::connect(&window, &MiraboApp::screenShown, [print](const QString& name) { print("screen: " + name); });
            QObject::connect(&window, &MiraboApp::started,
                             [print, &window] { print("started: " + window.navigation().topName()); });
            QObject::connect(&window.keys(), &MiraboAppKeys::backHandled,
                             [print](const QString& what) { print("back: " + what); });
        }
        window.show();
        window.start();

        std::unique_ptr<MiraboAppTour> walk;
        if (parser.isSet(tour)) {
            walk = std::make_unique<MiraboAppTour>(window, parser.value(tour));
            walk->addDefaultSteps();
            QObject::connect(walk.get(), &MiraboAppTour::line, [](const QString& text) {
                out() << text << "\n";
                out().flush();
            });
            QObject::connect(walk.get(), &MiraboAppTour::finished, [&walk](int failures) {
                out() << walk->summary() << "\n";
                out().flush();
                QCoreApplication::exit(failures == 0 ? 0 : 1);
            });
            walk->run();
        }
        code = application.exec();
        window.deactivate();
        NativeUtilFactory::setInstance(nullptr);
    }
    if (QuarnContext::hasInstance()) {
        QuarnContext& context = QuarnContext::instance();
        context.persistUserData();
        // The last save may wait for the secret store: the loop runs again until it is done.
        if (context.credentialsFile().pending()) {
            context.credentialsFile().whenIdle([] { QCoreApplication::exit(0); });
            application.exec();
        }
    }
    return code;
}
