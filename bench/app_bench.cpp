// The cost of a cold start of the application to its first painted screen, against a plain
// Qt Widgets window with one label made and painted in the same process.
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
#include "client/api/call/ReportCalls.h"
#include "platform/store/StorageLocation.h"
#include "platform/ui/DeviceProfile.h"
#include "support/MemorySecretStore.h"
#include "support/RecordingFacade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

// The Device is made outside the loop, so preparing the stored user is not timed. The loop never
// pauses the timer, so each iteration also includes destroying the window and the context.
void BM_ColdStartToFirstScreen(benchmark::State& state) {
    Device device;
    for (auto _ : state) {
        // These two hold state for the whole process; they are reset so that an iteration does not
        // start with what the one before it left.
        app::Locale::reset();
        app::QuarnSettings::reset();
        auto context = device.makeContext();
        // Set before the context is installed and the window made, so the start finds the network
        // unavailable from its first step.
        context->networkMonitor().setAvailable(false);
        app::QuarnContext::setInstance(std::move(context));
        {
            // The inner block destroys the window while the context is still installed;
            // setInstance(nullptr) comes only after it.
            app::MiraboApp::Options options;
            options.splashMs = 0;
            options.startMonitor = false;
            app::MiraboApp window(options);
            platform::ui::applyProfileToWindow(&window);
            window.show();
            window.start();
            // Waits for the start to finish and for any view change to end, so the grab does not
            // catch a transition halfway. Each pass handles events for at most about 5 ms.
            while (!window.isStarted() || window.navigator().isChanging())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // grab() renders the widget at once, so the painting falls inside the timed iteration.
            QPixmap painted = window.grab();
            benchmark::DoNotOptimize(painted);
            if (window.navigator().length() == 0)
                state.SkipWithError("no first screen");
        }
        app::QuarnContext::setInstance(nullptr);
    }
}
// A fixed count keeps the library from running the function repeatedly to find one, which would
// build a new Device each time.
BENCHMARK(BM_ColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// The baseline goes through the same profile, show and grab steps as the cold start. The label and
// layout belong to the window and are deleted with it in each iteration.
void BM_QtWidgetsHello(benchmark::State& state) {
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
BENCHMARK(BM_QtWidgetsHello)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // Scaling has to be settled before the QApplication is constructed, and so does the platform
    // plugin below. A QT_QPA_PLATFORM that is already set is kept.
    platform::ui::disableQtHighDpiScaling();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt is shown only the program name, so the benchmark options stay in argv for runWithRatios.
    // QApplication keeps a reference to this count, so it must live as long as the application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    client::RegisterClassAliasses::touch();
    app::DPI::install();
    app::registerSkins();
    app::registerViews();
    if (!app::QuarnViews::metaObject(app::QuarnViews::LEARN))
        app::QuarnViews::add<benchscreens::BrowseFoldersView>();
    return benchdata::runWithRatios(argc, argv,
                                    {{"BM_ColdStartToFirstScreen", "BM_QtWidgetsHello",
                                      "cold start to the first screen / a Qt Widgets hello window",
                                      "reported; the start itself under 300 ms"}});
}

#include "app_bench.moc"
