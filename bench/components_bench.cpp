// Shared components.
// - One visible screen of learn rows (lessons of a folder, 480 x 800 at density 240) painted
//   through the list, against the same rows' texts drawn at their places with QPainter alone
//   (BM_LearnRowTextsBare). Goal: at most 2. The UI kit's list frame of plain rows
//   (BM_ListFrameBare, shared with ui_bench) is reported beside it.
// - A row showing a 3000 x 4000 JPEG through the list picture loader (BM_RowPictureLarge) against
//   one showing a 128-pixel JPEG (BM_RowPictureSmall): the UI thread's CPU time from the row
//   getting its item to the picture painted in it, the pictures served from a thread of their own
//   and stored in the response cache as the application does. Goal: at most 2. The bytes of
//   decoded pixels the loader keeps after 100 such rows are printed (goal: under 40 MB).
// - A 15-second dictation (16 kHz float samples) encoded as the 8000 Hz WAV upload, against
//   copying the same samples (the least any encoder must do); reported.
#include "app/comps/EmptyAwareList.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"
#include "app/utils/QuarnContentCache.h"
#include "support/ShellFixture.h"
#include "app/comps/renderer/SetInFolderItemRenderer.h"
#include "app/utils/WaveEncoder.h"
#include "client/model/ModelTypes.h"
#include "client/model/Set.h"
#include "platform/ui/DeviceProfile.h"
#include "ListFrameBare.h"
#include "RatioReporter.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const std::vector<float>& dictation15s() {
    static const std::vector<float> samples = [] {
        std::vector<float> s(15 * 16000);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = float(0.6 * std::sin(double(i) * 0.07) * std::sin(double(i) * 0.0011));
        return s;
    }();
    return samples;
}

constexpr QSize kScreen(480, 800);

QVariantList lessons() {
    QVariantList items;
    for (int i = 0; i < 200; ++i) {
        client::Set s;
        s.id = quint32(i + 1);
        s.shortName = s.name = QStringLiteral("Lesson %1: words of everyday life").arg(i + 1);
        s.flashcards_count = quint32(10 + i % 30);
        s.remaining = quint32(i % 7);
        items << QVariant::fromValue(s);
    }
    return items;
}

// The list the learner sees, scrolled to the middle.
struct LessonScreen {
    app::EmptyAwareList list;
    app::SetInFolderItemRenderer rows;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    LessonScreen() {
        list.setItemRenderer(&rows);
        list.setDataProvider(lessons());
        list.resize(kScreen);
        list.show();
        QCoreApplication::processEvents();
        list.ensureIndexIsVisible(100);
        QCoreApplication::processEvents();
    }
    // The visible rows: their places and their lessons.
    QList<std::pair<QRect, QString>> visible() const {
        QList<std::pair<QRect, QString>> out;
        for (int i = 0; i < list.model()->rowCount(); ++i) {
            const QRect r = list.visualRect(list.model()->index(i, 0));
            if (r.intersects(list.viewport()->rect()))
                out.append({r, list.dataProvider().at(i).value<client::Set>().shortName});
        }
        return out;
    }
};

// Made on first use and dropped by main before the application object goes.
std::unique_ptr<LessonScreen>& screenSlot() {
    static std::unique_ptr<LessonScreen> s;
    return s;
}

// A photo-like JPEG: smooth areas and fine detail, so that it is about as large as a camera's.
QByteArray photo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(30, 90, 160));
    g.setColorAt(1, QColor(220, 180, 60));
    p.fillRect(image.rect(), g);
    QRandomGenerator random(7);
    for (int i = 0; i < size.width() * size.height() / 400; ++i) {
        p.setPen(QColor::fromRgb(random.generate() | 0xff000000));
        p.drawPoint(int(random.bounded(size.width())), int(random.bounded(size.height())));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Serves /large.jpg and /small.jpg (any query) on a thread of its own, so that serving costs the
// UI thread nothing.
class PictureServer {
public:
    PictureServer() : m_large(photo(QSize(3000, 4000))), m_small(photo(QSize(128, 128))) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 64);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~PictureServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QString url(const char* path, int n) const {
        return QStringLiteral("http://127.0.0.1:%1/%2?n=%3").arg(m_port).arg(QLatin1String(path)).arg(n);
    }
    qsizetype largeBytes() const { return m_large.size(); }

private:
    void run() {
        while (!m_stop) {
            pollfd pfd{m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n")) {
                const ssize_t got = ::read(client, buf, sizeof buf);
                if (got <= 0)
                    break;
                head.append(buf, got);
            }
            const QByteArray& body = head.contains("/large.jpg") ? m_large : m_small;
            QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\nContent-Length: " +
                               QByteArray::number(body.size()) + "\r\n\r\n" + body;
            for (qsizetype sent = 0; sent < reply.size();) {
                const ssize_t put = ::write(client, reply.constData() + sent, size_t(reply.size() - sent));
                if (put <= 0)
                    break;
                sent += put;
            }
            ::close(client);
        }
    }
    QByteArray m_large, m_small;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

double uiThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The shell's services (the response cache the loader stores in), the server and a lesson row.
struct PictureRows {
    testsupport::ShellFixture shell;
    PictureServer server;
    app::QuarnIconItemRenderer row;
    QImage frame{QSize(480, 200), QImage::Format_ARGB32_Premultiplied};
    int next = 0;
    PictureRows() {
        row.iconField = QStringLiteral("image");
        row.iconWidth = 80;
        row.iconHeight = 100;
        row.iconPlaceholder = QImage(80, 100, QImage::Format_ARGB32);
        row.iconPlaceholder.fill(Qt::gray);
    }
    // Shows a new row of the picture; the UI thread's seconds it took, or a negative number.
    double show(const char* path) {
        QVariantMap item{{QStringLiteral("label"), QStringLiteral("A lesson")},
                         {QStringLiteral("image"), server.url(path, next++)}};
        const QVariant v(item);
        const double start = uiThreadSeconds();
        row.pictureFor(v);
        QDeadlineTimer deadline(60000);
        while (row.pictureFor(v).cacheKey() == row.iconPlaceholder.cacheKey()) {
            if (deadline.hasExpired())
                return -1;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QPainter p(&frame);
        row.paint(p, QRect(0, 0, 480, row.measure(v, 480).height()), v, app::RowState{});
        p.end();
        return uiThreadSeconds() - start;
    }
};

std::unique_ptr<PictureRows>& pictureRowsHolder() {
    static std::unique_ptr<PictureRows> rows;
    return rows;
}

PictureRows& pictureRows() {
    if (!pictureRowsHolder())
        pictureRowsHolder() = std::make_unique<PictureRows>();
    return *pictureRowsHolder();
}

void rowPicture(benchmark::State& state, const char* path) {
    PictureRows& rows = pictureRows();
    for (auto _ : state) {
        const double seconds = rows.show(path);
        if (seconds < 0) {
            state.SkipWithError("the picture did not arrive");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

LessonScreen& screen() {
    if (!screenSlot())
        screenSlot() = std::make_unique<LessonScreen>();
    return *screenSlot();
}

} // namespace

static void BM_RowPictureSmall(benchmark::State& state) { rowPicture(state, "small.jpg"); }
BENCHMARK(BM_RowPictureSmall)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

static void BM_RowPictureLarge(benchmark::State& state) {
    rowPicture(state, "large.jpg");
    // What the loader keeps once 100 such rows were shown.
    PictureRows& rows = pictureRows();
    for (int shown = int(state.iterations()); shown < 100; ++shown)
        if (rows.show("large.jpg") < 0)
            break;
    app::QuarnContentCache& loader = app::QuarnIconItemRenderer::sharedLoader();
    state.counters["loader_MB"] = double(loader.cacheBytes()) / 1e6;
    state.counters["row_MB"] = double(rows.row.keptPictureBytes()) / 1e6;
    state.counters["jpeg_MB"] = double(rows.server.largeBytes()) / 1e6;
    std::fprintf(stderr, "after 100 rows of 3000 x 4000 pictures the loader keeps %.1f MB of pixels (goal: under 40 MB)\n",
                 double(loader.cacheBytes()) / 1e6);
}
BENCHMARK(BM_RowPictureLarge)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

static void BM_LearnRowPaint(benchmark::State& state) {
    LessonScreen& s = screen();
    for (auto _ : state) {
        s.frame.fill(Qt::white);
        s.list.viewport()->render(&s.frame);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
    state.counters["rows"] = double(s.visible().size());
}
BENCHMARK(BM_LearnRowPaint)->Unit(benchmark::kMillisecond);

// The baseline of the same rows: the lessons' names of the rows in sight, each at its row's
// place, drawn with QPainter alone (a row fill, a separator and one elided line of text).
static void BM_LearnRowTextsBare(benchmark::State& state) {
    const QList<std::pair<QRect, QString>> rows = screen().visible();
    QImage frame(kScreen, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QFontMetrics fm(font);
    for (auto _ : state) {
        QPainter p(&frame);
        p.fillRect(frame.rect(), Qt::white);
        p.setFont(font);
        for (const auto& [rect, text] : rows) {
            p.fillRect(rect, QColor(0xfafafa));
            p.setPen(QColor(0xdddddd));
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            p.setPen(QColor(0x333333));
            const QRect box = rect.adjusted(12, 0, -12, 0);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                       fm.horizontalAdvance(text) <= box.width() ? text : fm.elidedText(text, Qt::ElideRight, box.width()));
        }
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_LearnRowTextsBare)->Unit(benchmark::kMillisecond);

// The same screen with every row painted afresh (no row kept from the frame before): the cost of
// the first frame after a scroll brings new rows in. Reported.
static void BM_LearnRowPaintCold(benchmark::State& state) {
    LessonScreen& s = screen();
    for (auto _ : state) {
        s.rows.forgetRows();
        s.frame.fill(Qt::white);
        s.list.viewport()->render(&s.frame);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
}
BENCHMARK(BM_LearnRowPaintCold)->Unit(benchmark::kMillisecond);


static void BM_WaveEncode15s(benchmark::State& state) {
    const std::vector<float>& samples = dictation15s();
    app::WaveEncoder encoder;
    for (auto _ : state) {
        const QByteArray& file = encoder.encode(samples, 1, 16, 8000);
        benchmark::DoNotOptimize(file.constData());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
}
BENCHMARK(BM_WaveEncode15s)->Unit(benchmark::kMicrosecond);

static void BM_CopySamples15s(benchmark::State& state) {
    const std::vector<float>& samples = dictation15s();
    std::vector<float> copy(samples.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), samples.data(), samples.size() * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(samples.size()));
}
BENCHMARK(BM_CopySamples15s)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::disableQtHighDpiScaling();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    client::registerModelTypes();
    platform::ui::Density::Override density(240);
    const int status = benchdata::runWithRatios(argc, argv, {
        {"BM_LearnRowPaint", "BM_LearnRowTextsBare", "a screen of learn rows / the same rows' texts alone", "at most 2"},
        {"BM_LearnRowPaintCold", "BM_LearnRowTextsBare", "a screen of new learn rows / the same rows' texts alone", "reported"},
        {"BM_LearnRowPaint", "BM_ListFrameBare", "a screen of learn rows / a list frame of plain rows", "reported"},
        {"BM_RowPictureLarge", "BM_RowPictureSmall", "a row's 3000x4000 picture / its 128-px one, UI thread", "at most 2"},
        {"BM_WaveEncode15s", "BM_CopySamples15s", "15 s dictation: WAV encoding / copying the samples", "reported"},
    });
    pictureRowsHolder().reset(); // its stored pictures go with its folder
    // The screen's widgets go before the application does.
    screenSlot().reset();
    return status;
}
