// The cost of a cold start of the application to its first painted screen, against a plain
// Qt Widgets window with one label made and painted in the same process; and a signed-in start
// as the demo makes it (the stored user signs in again, offline, from the filled cache) in a
// process of its own, from the process's start to the Learn screen's first frame, against a
// process that shows a Qt Widgets hello window. A second start finds the password's digest where
// the password is kept and derives nothing: a start that derives fails the benchmark.
#include "RatioReporter.h"

#include "app/MiraboApp.h"
#include "app/comps/QuarnViewNavigator.h"
#include "app/globals/CredentialsFile.h"
#include "app/globals/QuarnContext.h"
#include "app/globals/QuarnSettings.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/DPI.h"
#include "app/utils/Locale.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/QuarnViews.h"
#include "app/views/RegisterViews.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/ReportCalls.h"
#include "client/model/SmallResults.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/DeviceProfile.h"
#include "support/MemorySecretStore.h"
#include "support/RecordingFacade.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace benchscreens {

// Stands in for the Learn screen where this build has none, so that a first screen is painted.
class BrowseFoldersView : public app::MiraboViewBase {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor into the meta-object, so the view can be created from its
    // QMetaObject alone.
    Q_INVOKABLE explicit BrowseFoldersView(QWidget* parent = nullptr) : app::MiraboViewBase(parent) {}
};

} // namespace benchscreens

namespace {

// A device with a stored user, whose server configuration is in the response cache, offline:
// the start reads the texts, the stored sign-in and the cache from disk and sends nothing.
struct Device {
    QTemporaryDir dir;
    // One store shared by the contexts that makeContext builds, so it outlives the context that
    // signs in below.
    std::shared_ptr<testsupport::MemorySecretStore> secrets = std::make_shared<testsupport::MemorySecretStore>();
    testsupport::RecordingFacade facade;

    // The storage directory is set before the first context exists, so that its files go to the
    // temporary folder. That context ends with this constructor; what it stored is what the timed
    // starts find.
    Device() {
        platform::setStorageDirectory(dir.path());
        auto context = makeContext();
        context->logIn(client::Credentials("bench", "pw"));
        context->storeCurrentSettings();
        // Runs the event loop until the credentials file has nothing pending, because the context
        // is destroyed soon after. There is no time limit.
        while (context->credentialsFile().pending())
            QCoreApplication::processEvents();
        // The cache name must be the user name signed in above.
        client::userResponseCache("bench")->put(QVariantMap{{"actionSpeechToText", true}}, client::ServerConfig());
    }
    // Runs before the members are destroyed, so the storage path is cleared while the temporary
    // folder still exists.
    ~Device() { platform::setStorageDirectory({}); }

    std::unique_ptr<app::QuarnContext> makeContext() {
        return std::make_unique<app::QuarnContext>(facade, QStringLiteral("https://127.0.0.1:9"),
                                                   QStringLiteral("gbench"),
                                                   std::make_unique<app::CredentialsFile>(secrets));
    }
};

// The application started up to its first screen's first frame; the screens on its stack then.
int startToFirstFrame(std::optional<client::Credentials> signIn) {
    app::MiraboApp::Options options;
    options.splashMs = 0;
    options.startMonitor = false;
    options.signIn = signIn;
    app::MiraboApp window(options);
    platform::ui::applyProfileToWindow(&window);
    window.show();
    window.start();
    while (!window.isStarted() || window.navigator().isChanging())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QPixmap painted = window.grab();
    benchmark::DoNotOptimize(painted);
    return window.navigator().length();
}

void BM_ColdStartToFirstScreen(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        app::Locale::reset();
        app::QuarnSettings::reset();
        auto context = device.makeContext();
        context->networkMonitor().setAvailable(false);
        app::QuarnContext::setInstance(std::move(context));
        if (startToFirstFrame(std::nullopt) == 0)
            state.SkipWithError("no first screen");
        app::QuarnContext::setInstance(nullptr);
    }
}
BENCHMARK(BM_ColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_QtWidgetsHelloInProcess(benchmark::State& state) {
    for (auto _ : state) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("Hello"), &window));
        platform::ui::applyProfileToWindow(&window);
        window.show();
        QCoreApplication::processEvents();
        QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted);
    }
}
BENCHMARK(BM_QtWidgetsHelloInProcess)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- whole processes ----

const client::Credentials kDemoUser(QStringLiteral("demo"), QStringLiteral("demo password"));

// The secret store of the device lives in a file between the processes (benchmark only).
QString secretsFile(const QString& dir) { return dir + QStringLiteral("/bench-secrets"); }
void loadSecrets(const QString& dir, testsupport::MemorySecretStore& store) {
    QFile file(secretsFile(dir));
    QDataStream in(&file);
    if (file.open(QIODevice::ReadOnly))
        in >> store.secrets;
}
void saveSecrets(const QString& dir, const testsupport::MemorySecretStore& store) {
    QFile file(secretsFile(dir));
    QDataStream out(&file);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out << store.secrets;
}

// The process of one signed-in start: prints "frame" once the Learn screen is painted, then
// "derived N" with the digests derived, after the start's writes are done.
int signedInStartProcess(const QString& dir) {
    platform::setStorageDirectory(dir);
    client::RegisterClassAliasses::touch();
    app::DPI::install();
    app::registerSkins();
    app::registerViews();
    if (!app::QuarnViews::metaObject(app::QuarnViews::LEARN))
        app::QuarnViews::add<benchscreens::BrowseFoldersView>();
    auto secrets = std::make_shared<testsupport::MemorySecretStore>();
    loadSecrets(dir, *secrets);
    testsupport::RecordingFacade facade;
    auto context = std::make_unique<app::QuarnContext>(facade, QStringLiteral("https://127.0.0.1:9"),
                                                       QStringLiteral("gbench"),
                                                       std::make_unique<app::CredentialsFile>(secrets));
    context->networkMonitor().setAvailable(false);
    app::QuarnContext& ctx = *context;
    app::QuarnContext::setInstance(std::move(context));
    int status = 1;
    {
        if (startToFirstFrame(kDemoUser) > 0) {
            status = 0;
            std::fputs("frame\n", stdout);
            std::fflush(stdout);
        }
        while (ctx.credentialsFile().pending() || !secrets->idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    saveSecrets(dir, *secrets);
    std::printf("derived %d\n", client::passwordDigestDerivations());
    std::fflush(stdout);
    return status;
}

int helloProcess() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello"), &window));
    platform::ui::applyProfileToWindow(&window);
    window.show();
    QCoreApplication::processEvents();
    QPixmap painted = window.grab();
    benchmark::DoNotOptimize(painted);
    std::fputs("frame\n", stdout);
    std::fflush(stdout);
    std::puts("derived 0");
    return 0;
}

// Runs this executable as one child; returns the time to its "frame" line in seconds, or a
// negative value when it failed. derived gets the digests it derived.
double timeChild(const QStringList& arguments, int* derived) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForStarted(10000))
        return -1;
    QByteArray out;
    double frame = -1;
    while (frame < 0 && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        if (out.contains("frame\n"))
            frame = double(clock.nsecsElapsed()) / 1e9;
    }
    child.waitForFinished(30000);
    out += child.readAllStandardOutput();
    const qsizetype at = out.indexOf("derived ");
    if (derived)
        *derived = at < 0 ? -1 : out.mid(at + 8).trimmed().toInt();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? frame : -1;
}

void BM_SignedInStart(benchmark::State& state) {
    QTemporaryDir dir;
    {
        // The device: the stored user, the server configuration and the sign-in in the cache.
        Device device;
        platform::setStorageDirectory(dir.path());
        auto context = device.makeContext();
        context->logIn(kDemoUser);
        context->storeCurrentSettings();
        while (context->credentialsFile().pending())
            QCoreApplication::processEvents();
        client::userResponseCache(kDemoUser.username)
            ->put(QVariantMap{{"actionSpeechToText", true}}, client::ServerConfig());
        client::userResponseCache(kDemoUser.username)
            ->put(QVariant::fromValue(client::EmptyObject()), client::LogIn(kDemoUser.username, kDemoUser.password));
        saveSecrets(dir.path(), *device.secrets);
        platform::setStorageDirectory({});
    }
    const QStringList arguments{QStringLiteral("--signed-in-start"), dir.path()};
    int derived = 0;
    // The first start after the sign-in keeps the digest it needed beside the password.
    if (timeChild(arguments, &derived) < 0)
        return state.SkipWithError("the first start failed");
    for (auto _ : state) {
        const double seconds = timeChild(arguments, &derived);
        if (seconds < 0)
            return state.SkipWithError("a start failed");
        if (derived != 0)
            return state.SkipWithError("a second start derived the password's digest again");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SignedInStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_QtWidgetsHello(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = timeChild({QStringLiteral("--hello")}, nullptr);
        if (seconds < 0)
            return state.SkipWithError("the hello process failed");
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_QtWidgetsHello)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    platform::ui::disableQtHighDpiScaling();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    // The children of the whole-process benchmarks.
    if (argc == 3 && std::strcmp(argv[1], "--signed-in-start") == 0)
        return signedInStartProcess(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--hello") == 0)
        return helloProcess();
    client::RegisterClassAliasses::touch();
    app::DPI::install();
    app::registerSkins();
    app::registerViews();
    if (!app::QuarnViews::metaObject(app::QuarnViews::LEARN))
        app::QuarnViews::add<benchscreens::BrowseFoldersView>();
    return benchdata::runWithRatios(argc, argv,
                                    {{"BM_ColdStartToFirstScreen", "BM_QtWidgetsHelloInProcess",
                                      "cold start to the first screen / a Qt Widgets hello window",
                                      "reported; the start itself under 300 ms"},
                                     {"BM_SignedInStart", "BM_QtWidgetsHello",
                                      "signed-in start to the Learn screen / a Qt Widgets hello window, whole processes",
                                      "at most 4.0"}});
}

#include "app_bench.moc"
