// The Learn screen.
// - BM_LearnScreenFill: a reply of 50 folders decoded, filtered and shown by the Learn screen,
//   and its first frame painted, against the UI kit's baseline of a list frame (BM_ListFrameBare,
//   the texts of a screen of rows drawn with QPainter alone). The time counts from the reply's
//   arrival, so it includes the client's fixed 20 ms wait before it decodes a reply.
//   Goal: painted within 100 ms of the reply.
// - BM_LearnScreenFromCache: the screen made anew offline, filled from the user's response cache
//   and painted: what a cold start with the service out of reach costs from the screen's side.
//   Goal: within 300 ms.
#include "app/events/NavigationEvent.h"
#include "app/skins/RegisterSkins.h"
#include "app/utils/SizeUtil.h"
#include "app/views/MiraboViewBase.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/Caches.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/ResponseCache.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/model/ModelTypes.h"
#include "client/model/ResultLists.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewNavigator.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"
#include "ListFrameBare.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QByteArray fiftyFolders() {
    QByteArray json = R"({"count":50,"limit":0,"offset":0,"items":[)";
    for (int i = 0; i < 50; ++i) {
        if (i)
            json += ',';
        json += QStringLiteral(R"({"id":%1,"name":"Folder %1: words of everyday life","type":"%2","all":%3,)"
                               R"("inLearning":%4,"newToday":%5,"doneToday":2,"remainingToday":%6,"image":""})")
                    .arg(i + 1)
                    .arg(i == 0 ? "tutorial" : i == 1 ? "mySets" : "course")
                    .arg(100 + i)
                    .arg(i * 2)
                    .arg(i % 5)
                    .arg(i % 9)
                    .toUtf8();
    }
    return json + "]}";
}

// The Learn screen of a signed-in learner on a phone, over the shell's services with a facade
// that records what the screen sends; replies go to the recorded responders.
struct LearnScreen {
    testsupport::ShellFixture shell;
    testsupport::RecordingMiraboApi api;
    platform::ui::ViewNavigator navigator;
    app::BrowseFoldersView* view = nullptr;
    QImage frame{480, 800, QImage::Format_ARGB32_Premultiplied};
    const QByteArray reply = fiftyFolders();

    LearnScreen() {
        shell.context->logIn(client::Credentials(QStringLiteral("ala"), QStringLiteral("pw")));
        navigator.setDefaultPushTransition(platform::ui::Transition::none());
        navigator.resize(480, 800);
        navigator.show();
        navigator.pushView(&app::BrowseFoldersView::staticMetaObject);
        waitFor([this] { return (view = qobject_cast<app::BrowseFoldersView*>(navigator.activeView())) != nullptr; });
    }

    template <typename F>
    static void waitFor(F done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // The command the screen handed over last, sent to the recording API.
    std::shared_ptr<client::MiraboResponder> send() {
        const auto& call = shell.facade->calls.back();
        if (auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(call.command))
            wrapper->setCache(client::userResponseCache(shell.context->name()));
        call.command->call(api, call.mode);
        return api.last().responder;
    }

    void paint() {
        frame.fill(Qt::white);
        navigator.render(&frame);
    }
};

std::unique_ptr<LearnScreen> g_screen;

// Made at first use, gone before the application object.
LearnScreen& screen() {
    if (!g_screen)
        g_screen = std::make_unique<LearnScreen>();
    return *g_screen;
}

} // namespace

static void BM_LearnScreenFill(benchmark::State& state) {
    LearnScreen& s = screen();
    for (auto _ : state) {
        state.PauseTiming();
        s.view->update();
        const auto responder = s.send();
        const int before = int(s.shell.facade->calls.size());
        state.ResumeTiming();
        client::RpcResultEvent r;
        r.statusCode = 200;
        r.body = s.reply;
        responder->result(r);
        bool filled = false;
        const QMetaObject::Connection c =
            QObject::connect(s.view->list().model(), &QAbstractItemModel::modelReset, [&filled] { filled = true; });
        LearnScreen::waitFor([&filled] { return filled; });
        QObject::disconnect(c);
        s.paint();
        benchmark::DoNotOptimize(s.frame.constBits());
        benchmark::DoNotOptimize(before);
    }
    state.counters["folders"] = double(s.view->shownFolders().size());
}
BENCHMARK(BM_LearnScreenFill)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LearnScreenFromCache(benchmark::State& state) {
    LearnScreen& s = screen();
    // Every folder's flashcards of the day are cached, so that every folder is listed offline.
    const auto cache = client::userResponseCache(s.shell.context->name());
    for (quint32 id = 1; id <= 50; ++id)
        cache->put(QVariant::fromValue(client::Flashcards()), client::GetFlashcardsForToday(id));
    s.shell.context->networkMonitor().setAvailable(false);
    for (auto _ : state) {
        s.navigator.replaceView(&app::BrowseFoldersView::staticMetaObject);
        LearnScreen::waitFor([&s] {
            auto* view = qobject_cast<app::BrowseFoldersView*>(s.navigator.activeView());
            return view && view != s.view && view->filled();
        });
        s.view = qobject_cast<app::BrowseFoldersView*>(s.navigator.activeView());
        s.paint();
        benchmark::DoNotOptimize(s.frame.constBits());
    }
    s.shell.context->networkMonitor().setAvailable(true);
    state.counters["folders"] = double(s.view->shownFolders().size());
}
BENCHMARK(BM_LearnScreenFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::disableQtHighDpiScaling();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    client::registerModelTypes();
    client::RegisterClassAliasses::touch();
    app::registerSkins();
    platform::ui::Density::Override density(240);
    const int status = benchdata::runWithRatios(argc, argv, {
        {"BM_LearnScreenFill", "BM_ListFrameBare", "50 folders from the reply to the first frame / a bare list frame",
         "reported; painted within 100 ms of the reply"},
        {"BM_LearnScreenFromCache", "BM_ListFrameBare", "the screen made offline from the cache / a bare list frame",
         "reported; within 300 ms"},
    });
    g_screen.reset();
    return status;
}
