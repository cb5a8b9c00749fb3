/*
 * Loads pictures by address, decodes them on worker threads and shares each load between callers
 * that ask for the same address. A network load goes from load() through startLoad() to decode(),
 * with a queue in between when queueing is on, and comes back through onLoadEnded(). The memory
 * cache is a list in order of use plus a hash of iterators into it, so the two and the byte total
 * must change together. Workers never touch a PictureLoad: their result is queued to the
 * application object's thread, where the load changes state and emits its signal.
 */
#include "app/utils/QuarnContentCache.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/NetworkAccess.h"
#include "client/api/call/LoadImage.h"
#include "client/api/ResponseCache.h"
#include "client/model/BinaryData.h"
#include "platform/logging/Log.h"
#include "platform/store/FileStore.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>

#include <cmath>

namespace app {

namespace {

// Where decoding happens: two threads at most, so that a screen of big pictures holds at most two
// full-size bitmaps at a time.
QThreadPool& decoders() {
    static QThreadPool pool;
    // The initialiser of this second static runs once, however many callers arrive together, so
    // the pool has its limits before anyone gets it.
    static const bool configured = [] {
        pool.setMaxThreadCount(2);
        pool.setExpiryTimeout(10000);
        return true;
    }();
    Q_UNUSED(configured);
    return pool;
}

// Only ever shrinks, and an empty box sets no limit. 1000x500 in a 100x100 box gives 100x50;
// 4000x10 would give 100x0, which the last step raises to 100x1 so that a very thin picture keeps
// a pixel.
QSize fitted(QSize size, QSize box) {
    if (box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height()))
        return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// The largest size of the same shape that a picture record holds.
QSize recordable(QSize size) {
    QSize s = fitted(size, QSize(client::ResponseCache::kMaxPictureSide, client::ResponseCache::kMaxPictureSide));
    // Widened before multiplying, so the product of two large sides cannot overflow an int.
    const qint64 pixels = qint64(s.width()) * s.height();
    if (pixels > client::ResponseCache::kMaxPicturePixels) {
        // Area grows with the square of the side, hence the root: a picture with four times the
        // allowed pixels gets k = 0.5 and both sides are halved.
        const double k = std::sqrt(double(client::ResponseCache::kMaxPicturePixels) / double(pixels));
        s = QSize(std::max(1, int(s.width() * k)), std::max(1, int(s.height() * k)));
    }
    return s;
}

// A null picture means failure. The error may then still be empty, in which case decode() puts a
// general text in its place.
struct Decoded {
    QImage picture;
    QString error;
};

// Runs on a decoder thread: touches nothing but its arguments and the record's file, which the
// response cache handed over for writing.
Decoded decodeBytes(const QByteArray& bytes, QSize fit, const QString& recordFile, const QString& link) {
    // An empty recordFile means nothing is to be stored, and the picture can then be decoded
    // straight to the size shown instead of in full first.
    const bool makeRecord = !recordFile.isEmpty();
    Decoded out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Only the formats the service delivers: the bytes come from outside.
    const QByteArray format = reader.format();
    // An unrecognised content gives an empty format, so it is turned away here as well.
    if (format != "jpeg" && format != "png" && format != "gif") {
        out.error = QStringLiteral("not a picture");
        return out;
    }
    // The size has to be known before read(), because the scaled size only counts when it is set
    // ahead of decoding.
    const QSize size = reader.size();
    if (!size.isValid()) {
        out.error = QStringLiteral("not a picture");
        return out;
    }
    if (makeRecord) {
        // The response cache keeps the picture as it came, so that the flashcard face shows it
        // sharp; the row gets a copy at its own size.
        const QSize stored = recordable(size);
        if (stored != size)
            reader.setScaledSize(stored);
        QImage full = reader.read();
        if (full.isNull()) {
            out.error = reader.errorString();
            return out;
        }
        full = full.convertToFormat(QImage::Format_ARGB32);
        if (auto record = client::ResponseCache::pictureRecord(client::ImageData(link, full, true)))
            (void)platform::writeFileAtomic(recordFile, *record, platform::FileAccess::OwnerOnly); // a failed store is ignored
        const QSize shown = fitted(full.size(), fit);
        // The target already has the picture's proportions, so it is taken exactly; keeping the
        // ratio a second time could round a side differently.
        out.picture = shown == full.size() ? full : full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        const QSize shown = fitted(size, fit);
        if (shown != size)
            reader.setScaledSize(shown);
        out.picture = reader.read();
        if (out.picture.isNull()) {
            out.error = reader.errorString();
            return out;
        }
        // One fixed 32-bit format makes the cache's byte count four bytes per pixel, whatever the
        // file held.
        out.picture = out.picture.convertToFormat(QImage::Format_ARGB32);
    }
    return out;
}

// Counterpart of decodeBytes() for a record already on disk. The record holds the larger picture,
// so it is scaled down to the box here and nothing is written back.
Decoded decodeStored(const QString& file, QSize fit) {
    Decoded out;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        out.error = in.errorString();
        return out;
    }
    const auto stored = client::ResponseCache::readPictureRecord(in.readAll());
    // Covers both a record that cannot be parsed and one that parses but carries no bitmap.
    if (!stored || stored->bitmapData.isNull()) {
        out.error = QStringLiteral("the stored picture cannot be read");
        return out;
    }
    const QImage& full = stored->bitmapData;
    const QSize shown = fitted(full.size(), fit);
    out.picture = shown == full.size() ? full : full.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace

// The reply is disconnected before abort(), which emits finished() at once and would otherwise
// call handlers for a load that is being destroyed. The deadline timer is a child object and goes
// with the load.
PictureLoad::~PictureLoad() {
    if (m_reply) {
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// The first ending wins: once a load is finished or failed, further calls do nothing, so its
// signal goes out once.
void PictureLoad::finishWith(const QImage& picture) {
    if (isDone())
        return;
    if (m_deadline)
        m_deadline->stop();
    m_picture = picture;
    // State and picture are set before the signal, since listeners read both from inside their
    // slots.
    m_state = State::Finished;
    emit finished();
}

void PictureLoad::fail(const QString& reason) {
    if (isDone())
        return;
    if (m_deadline)
        m_deadline->stop();
    if (m_reply) {
        // Taken out of m_reply and disconnected first, because abort() emits finished()
        // synchronously and the loader's handler would run in the middle of this failure.
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
    m_bytes.clear();
    m_error = reason;
    m_state = State::Failed;
    emit failed();
}

QuarnContentCache::QuarnContentCache(QObject* parent)
    : QObject(parent), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.utils.QuarnContentCache"))) {}

// Displays share ownership of loads, so a load may outlive the loader and must not call back into
// it. Waiting loads need no such step: startLoad() makes the connections and stopLoad() drops
// them.
QuarnContentCache::~QuarnContentCache() {
    for (const auto& load : m_running)
        load->disconnect(this);
    for (const Entry& e : m_entries)
        if (e.value.load)
            e.value.load->disconnect(this);
}

QuarnContentCache& QuarnContentCache::shared() {
    static QuarnContentCache* loader = new QuarnContentCache(); // lives as long as the application
    return *loader;
}

// Lowering the limit does not stop loads that are already running; it only holds back new starts.
void QuarnContentCache::setMaxActiveRequests(int n) {
    m_maxActiveRequests = n;
    startNext();
}

// Zero or less lifts the limit on the count, as trim() tests for a positive value.
void QuarnContentCache::setMaxCacheEntries(int n) {
    m_maxCacheEntries = n;
    trim();
}

void QuarnContentCache::setMaxCacheBytes(qint64 bytes) {
    m_maxCacheBytes = bytes;
    trim();
}

// The hash stores list iterators, which stay valid while other entries are added, moved or erased.
// A miss is reported as m_entries.end().
std::list<QuarnContentCache::Entry>::iterator QuarnContentCache::find(const QString& key) {
    auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? m_entries.end() : *it;
}

void QuarnContentCache::erase(std::list<Entry>::iterator it) {
    // The total and the index are updated while the entry still exists, as both need its fields. A
    // load still under way is not stopped by this; it just ends without being kept.
    m_cacheBytes -= it->bytes;
    m_index.remove(it->key);
    m_entries.erase(it);
}

// Looking an entry up this way does not count as use: its place in the eviction order stays the
// same.
std::optional<QuarnContentCache::Value> QuarnContentCache::getCacheEntry(const QString& source) const {
    auto it = m_index.constFind(source);
    if (it == m_index.constEnd())
        return std::nullopt;
    return (*it)->value;
}

void QuarnContentCache::addCacheEntry(const QString& source, const Value& value) {
    // Removing first takes the old entry's bytes off the total and keeps the key from appearing
    // twice in the list.
    removeCacheEntry(source);
    // An untrusted marker or an unfinished load counts as zero bytes, so the byte limit never
    // evicts it; the count limit can.
    const qint64 bytes = value.load && value.load->state() == PictureLoad::State::Finished
                             ? value.load->picture().sizeInBytes()
                             : 0;
    m_entries.push_front(Entry{source, value, true, bytes});
    m_cacheBytes += bytes;
    m_index.insert(source, m_entries.begin());
    trim();
}

void QuarnContentCache::removeCacheEntry(const QString& source) {
    auto it = find(source);
    if (it != m_entries.end())
        erase(it);
}

// The index must be emptied together with the list, since its iterators would otherwise point at
// freed entries.
void QuarnContentCache::removeAllCacheEntries() {
    m_entries.clear();
    m_index.clear();
    m_cacheBytes = 0;
}

QStringList QuarnContentCache::cacheKeys() const {
    QStringList keys;
    for (const Entry& e : m_entries)
        keys << e.key;
    return keys;
}

void QuarnContentCache::trim() {
    while (m_maxCacheEntries > 0 && int(m_entries.size()) > m_maxCacheEntries)
        erase(std::prev(m_entries.end()));
    // Then by the bytes of the pixels kept, the least recently used picture first; the most
    // recent one stays whatever its size.
    auto it = m_entries.end();
    while (m_maxCacheBytes > 0 && m_cacheBytes > m_maxCacheBytes && it != m_entries.begin()) {
        --it;
        if (it == m_entries.begin())
            break;
        // Entries without pixels are skipped, as dropping them frees nothing. The iterator steps
        // past the entry before it is erased, and the next decrement lands on the entry in front
        // of it.
        if (it->bytes > 0)
            erase(it++);
    }
}

ContentRequest QuarnContentCache::load(const QString& source, const QString& group, QSize fit) {
    auto it = find(source);
    // An untrusted marker never answers a request, and neither does the cache while caching is
    // off; both get a load of their own.
    if (it == m_entries.end() || it->value.untrusted || !m_enableCaching) {
        auto load = std::make_shared<PictureLoad>(source);
        load->m_group = group.isEmpty() ? DEFAULT_GROUP : group;
        load->m_fit = fit;
        // Only an address without an entry gets one. A marker stays in place, so its load is kept
        // neither in memory nor, by the check in decode(), on disk.
        if (it == m_entries.end() && m_enableCaching) {
            m_entries.push_front(Entry{source, Value{load, false}, false});
            m_index.insert(source, m_entries.begin());
            trim();
        }
        if (m_enableQueueing)
            enqueue(load);
        else
            startLoad(load);
        return ContentRequest{load, false, false};
    }
    // Moves the entry to the front as most recently used. Splicing keeps the iterator valid, so
    // the index needs no change. The load handed out has the fit of the call that started it.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return ContentRequest{it->value.load, true, it->complete};
}

PictureLoadPtr QuarnContentCache::loadStored(const QString& address, const QString& file, QSize fit) {
    auto load = std::make_shared<PictureLoad>(address);
    load->m_fit = fit;
    load->m_storedFile = file;
    // Set by hand because this path skips startLoad(), and decode() delivers only to a running
    // load. The result arrives through the event queue, so the caller can still connect to the
    // signals after this returns.
    load->m_state = PictureLoad::State::Running;
    decode(load);
    return load;
}

void QuarnContentCache::decode(const PictureLoadPtr& load) {
    // Told back on the event thread; a load that ended meanwhile (its deadline, a stop) or went
    // away takes nothing.
    // Only a load that keeps its memory entry is stored (the entry may go while it decodes; the
    // stored picture is right all the same).
    QString recordFile;
    if (load->m_storedFile.isEmpty() && m_enableCaching && QuarnContext::hasInstance()) {
        auto it = find(load->address());
        // Compares the load itself and not just the address, since the entry may by now hold
        // another load or a marker.
        if (it != m_entries.end() && it->value.load == load)
            recordFile = ContextUtils::cache(QuarnContext::instance())->pictureRecordFile(client::LoadImage(load->address()));
    }
    const QString link = client::LoadImage(load->address()).link();
    // The weak pointer lets a load nobody wants go away during decoding. The body is moved out, so
    // the load does not keep it beside the pixels.
    decoders().start([weak = std::weak_ptr<PictureLoad>(load), bytes = std::exchange(load->m_bytes, {}),
                      file = load->m_storedFile, fit = load->m_fit, recordFile, link] {
        Decoded decoded = file.isEmpty() ? decodeBytes(bytes, fit, recordFile, link) : decodeStored(file, fit);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app, [weak, decoded = std::move(decoded)]() mutable {
                // The lock also keeps the load alive while its signal is delivered.
                auto l = weak.lock();
                if (!l || l->isDone() || l->m_state != PictureLoad::State::Running)
                    return;
                if (decoded.picture.isNull()) {
                    l->fail(decoded.error.isEmpty() ? QStringLiteral("not a picture") : decoded.error);
                    return;
                }
                l->finishWith(decoded.picture);
            },
            Qt::QueuedConnection);
    });
}

void QuarnContentCache::startLoad(const PictureLoadPtr& load) {
    QNetworkAccessManager* manager = m_manager ? m_manager : sharedNetworkAccessManager();
    load->m_state = PictureLoad::State::Running;
    load->m_bytes.clear();
    PictureLoad* raw = load.get();
    // Connected before anything can fail, so that every ending reaches onLoadEnded() and a queue
    // slot is given back.
    connect(raw, &PictureLoad::finished, this, [this, raw] { onLoadEnded(raw, true); });
    connect(raw, &PictureLoad::failed, this, [this, raw] { onLoadEnded(raw, false); });
    const QUrl url(client::LoadImage::absoluteLink(load->address()));
    if (!url.isValid() || url.scheme().isEmpty()) {
        // Told after load() has returned, as a network failure would be.
        QMetaObject::invokeMethod(
            this, [weak = std::weak_ptr<PictureLoad>(load)] {
                if (auto l = weak.lock())
                    l->fail(QStringLiteral("not a picture address"));
            },
            Qt::QueuedConnection);
        return;
    }
    // One deadline for the whole load: a server that trickles bytes does not renew it.
    if (!raw->m_deadline) {
        // Made once per load and used again when a load that was put back in the queue starts
        // anew.
        raw->m_deadline = new QTimer(raw);
        raw->m_deadline->setSingleShot(true);
        raw->m_deadline->setTimerType(Qt::PreciseTimer); // a coarse one may end a load a second early
        connect(raw->m_deadline, &QTimer::timeout, raw,
                [raw, ms = m_timeoutMs] { raw->fail(QStringLiteral("no picture within %1 ms").arg(ms)); });
    }
    // Starting gives the full time again to a restarted load. The timer keeps running during
    // decoding and is stopped by finishWith(), fail() or stopLoad().
    raw->m_deadline->start(m_timeoutMs);
    QNetworkRequest request(url);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The service answers a download only to a request that names its media type and the device.
    for (const auto& [name, value] : client::LoadImage::downloadHeaders(url.toString()))
        request.setRawHeader(name, value);
    QNetworkReply* reply = manager->get(request);
    // Qt's own buffer stays small: the body is taken as it arrives and counted.
    reply->setReadBufferSize(256 * 1024);
    load->m_reply = reply;
    auto refuse = [raw](const QString& why) {
        // Set before fail(), so that a listener to failed() can already ask tooLarge().
        raw->m_tooLarge = true;
        raw->fail(why);
    };
    connect(reply, &QNetworkReply::metaDataChanged, raw, [raw, reply, refuse] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Ends the load before the body is taken in. Without an announced length the header is
        // invalid, and the counting below enforces the limit.
        if (length.isValid() && length.toLongLong() > MAX_PICTURE_BYTES)
            refuse(QStringLiteral("the picture announces %1 bytes, more than the %2 taken")
                       .arg(length.toLongLong())
                       .arg(MAX_PICTURE_BYTES));
    });
    connect(reply, &QNetworkReply::readyRead, raw, [raw, reply, refuse] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) {
            reply->readAll(); // an error page: not kept
            return;
        }
        // One byte beyond the limit is allowed in, so that an excess can be seen. With 10485000 of
        // 10485760 bytes held, room is 761, and filling it makes the body one byte too long.
        const qint64 room = MAX_PICTURE_BYTES + 1 - raw->m_bytes.size();
        raw->m_bytes += reply->read(room);
        if (raw->m_bytes.size() > MAX_PICTURE_BYTES)
            refuse(QStringLiteral("the picture is longer than the %1 bytes taken").arg(MAX_PICTURE_BYTES));
    });
    connect(reply, &QNetworkReply::finished, this, [this, weak = std::weak_ptr<PictureLoad>(load), reply] {
        // Comes before the checks, so the reply is released even when its load is gone or done.
        reply->deleteLater();
        auto l = weak.lock();
        // A load that was stopped and started again has a different reply; a notice from the
        // earlier one must not end it.
        if (!l || l->m_reply != reply || l->isDone())
            return;
        // Cleared first, so that a failure below does not abort a reply that has already ended.
        l->m_reply = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 300) {
            l->fail(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                             : QStringLiteral("status %1").arg(status));
            return;
        }
        // Collects what is still in the reply's buffer, with the same spare byte to detect an
        // excess.
        l->m_bytes += reply->read(MAX_PICTURE_BYTES + 1 - l->m_bytes.size());
        if (l->m_bytes.size() > MAX_PICTURE_BYTES) {
            l->m_tooLarge = true;
            l->fail(QStringLiteral("the picture is longer than the %1 bytes taken").arg(MAX_PICTURE_BYTES));
            return;
        }
        decode(l);
    });
}

// Returns a load to its state before starting, without a signal, so displays go on waiting and the
// same object can run again. Its partial body is dropped and the download begins from zero.
void QuarnContentCache::stopLoad(const PictureLoadPtr& load) {
    // startLoad() connects again, and a connection left over would report one ending twice.
    load->disconnect(this);
    if (load->m_deadline)
        load->m_deadline->stop();
    if (load->m_reply) {
        QNetworkReply* reply = load->m_reply;
        load->m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
    load->m_bytes.clear();
    load->m_state = PictureLoad::State::Waiting;
}

void QuarnContentCache::onLoadEnded(PictureLoad* load, bool ok) {
    load->disconnect(this);
    auto it = find(load->address());
    // The entry may have been evicted, removed or replaced while the load ran; then the cache and
    // its byte total stay untouched.
    const bool ours = it != m_entries.end() && it->value.load.get() == load;
    if (ours) {
        if (ok) {
            it->complete = true;
            // Pixels count only from here on: a 100x100 picture in ARGB32 adds 40000 bytes. That
            // may push the total over its limit, hence the trim.
            it->bytes = load->picture().sizeInBytes();
            m_cacheBytes += it->bytes;
            trim();
        } else {
            m_log->info("picture not loaded: {0} ({1})", load->address(), load->errorText());
            // A failure is not remembered, so the next request for the address tries again.
            erase(it);
        }
    }
    if (!m_running.empty() || !m_waiting.empty()) {
        // The slot is freed before startNext(), which compares the number of running loads with
        // the limit.
        m_running.remove_if([load](const PictureLoadPtr& p) { return p.get() == load; });
        startNext();
    }
}

void QuarnContentCache::enqueue(const PictureLoadPtr& load) {
    if (load->m_group == m_priorityGroup) {
        // Goes behind the priority loads already waiting and ahead of the rest: with P1 P2 A
        // waiting, P3 gives P1 P2 P3 A.
        auto at = m_waiting.begin();
        while (at != m_waiting.end() && (*at)->m_group == m_priorityGroup)
            ++at;
        m_waiting.insert(at, load);
    } else {
        m_waiting.push_back(load);
    }
    startNext();
}

// Starts at most one load per call, and none when the slots are taken or the queue is empty.
void QuarnContentCache::startNext() {
    if (int(m_running.size()) >= m_maxActiveRequests || m_waiting.empty())
        return;
    PictureLoadPtr next = m_waiting.front();
    m_waiting.pop_front();
    m_running.push_back(next);
    startLoad(next);
}

void QuarnContentCache::putBackRunning(bool all) {
    // They go back to the front of the queue in the order they were running.
    std::list<PictureLoadPtr> back;
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (all || (*it)->m_group != m_priorityGroup) {
            stopLoad(*it);
            // Copied into the new list before the erase, so the load keeps an owner throughout.
            back.push_back(*it);
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    // With A and B running and C waiting, the queue becomes A B C.
    m_waiting.splice(m_waiting.begin(), back);
}

void QuarnContentCache::prioritize(const QString& group) {
    // Set before putBackRunning(), which uses it to decide which running loads may stay.
    m_priorityGroup = group;
    putBackRunning(false);
    std::list<PictureLoadPtr> first, rest;
    // Both parts keep their inner order: A1 P1 A2 P2 becomes P1 P2 A1 A2 when P is the group.
    for (auto& load : m_waiting)
        (load->m_group == group ? first : rest).push_back(load);
    first.splice(first.end(), rest);
    m_waiting = std::move(first);
    startNext();
}

void QuarnContentCache::removeAllQueueEntries() {
    // Running loads are put back first, so the pass below covers them as well as the waiting ones.
    putBackRunning(true);
    if (m_enableCaching)
        for (const auto& load : m_waiting)
            if (auto it = find(load->address()); it != m_entries.end() && it->value.load == load)
                erase(it);
    m_waiting.clear();
}

QStringList QuarnContentCache::waitingAddresses() const {
    QStringList out;
    for (const auto& load : m_waiting)
        out << load->address();
    return out;
}

QStringList QuarnContentCache::runningAddresses() const {
    QStringList out;
    for (const auto& load : m_running)
        out << load->address();
    return out;
}

} // namespace app
