/*
 * Loads pictures over the network and lets requests for one address share a load while its entry
 * is in memory. load() answers from the entries or makes a PictureLoad, which starts at once or,
 * with queueing on, waits for startNext(). The reply ends it through finishWith() or fail(), and
 * onLoadEnded() then settles entry and queue. m_index holds iterators into m_entries, so the two
 * must change together.
 */
#include "app/utils/QuarnContentCache.h"

#include "app/globals/QuarnContext.h"
#include "app/utils/ContextUtils.h"
#include "app/utils/NetworkAccess.h"
#include "client/api/call/LoadImage.h"
#include "client/api/ResponseCache.h"
#include "client/model/BinaryData.h"
#include "platform/logging/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace app {

// Dropping the last reference to a running load cancels its request. abort() emits finished() at
// once, so the reply is disconnected first to keep its handler off a dying load.
PictureLoad::~PictureLoad() {
    if (m_reply) {
        m_reply->disconnect();
        m_reply->abort();
        m_reply->deleteLater();
    }
}

// Only the first outcome counts. Picture and state are set before the signal so that slots can
// read them.
void PictureLoad::finishWith(const QImage& picture) {
    if (isDone())
        return;
    m_picture = picture;
    m_state = State::Finished;
    emit finished();
}

void PictureLoad::fail(const QString& reason) {
    if (isDone())
        return;
    m_error = reason;
    m_state = State::Failed;
    emit failed();
}

QuarnContentCache::QuarnContentCache(QObject* parent)
    : QObject(parent), m_log(platform::Log::getLogger(QStringLiteral("pl.tolvern.utils.QuarnContentCache"))) {}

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

void QuarnContentCache::setMaxActiveRequests(int n) {
    m_maxActiveRequests = n;
    startNext();
}

void QuarnContentCache::setMaxCacheEntries(int n) {
    m_maxCacheEntries = n;
    trim();
}

std::list<QuarnContentCache::Entry>::iterator QuarnContentCache::find(const QString& key) {
    auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? m_entries.end() : *it;
}

std::optional<QuarnContentCache::Value> QuarnContentCache::getCacheEntry(const QString& source) const {
    auto it = m_index.constFind(source);
    if (it == m_index.constEnd())
        return std::nullopt;
    return (*it)->value;
}

// The old entry goes first, so no key is listed twice. The new one counts as complete whatever its
// load's state.
void QuarnContentCache::addCacheEntry(const QString& source, const Value& value) {
    removeCacheEntry(source);
    m_entries.push_front(Entry{source, value, true});
    m_index.insert(source, m_entries.begin());
    trim();
}

void QuarnContentCache::removeCacheEntry(const QString& source) {
    auto it = find(source);
    if (it == m_entries.end())
        return;
    m_index.remove(source);
    m_entries.erase(it);
}

void QuarnContentCache::removeAllCacheEntries() {
    m_entries.clear();
    m_index.clear();
}

QStringList QuarnContentCache::cacheKeys() const {
    QStringList keys;
    for (const Entry& e : m_entries)
        keys << e.key;
    return keys;
}

// A limit of 0 or less means no limit. At 100, the 101st entry pushes out the last in the list;
// its load goes on only while something else holds it.
void QuarnContentCache::trim() {
    while (m_maxCacheEntries > 0 && int(m_entries.size()) > m_maxCacheEntries) {
        m_index.remove(m_entries.back().key);
        m_entries.pop_back();
    }
}

ContentRequest QuarnContentCache::load(const QString& source, const QString& group) {
    auto it = find(source);
    // An untrusted entry, or caching switched off, gives the caller a load of its own that is not
    // entered here; onLoadEnded() then keeps it out of the response cache too.
    if (it == m_entries.end() || it->value.untrusted || !m_enableCaching) {
        auto load = std::make_shared<PictureLoad>(source);
        load->m_group = group.isEmpty() ? DEFAULT_GROUP : group;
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
    // splice() moves the node without invalidating iterators, so the one in m_index stays good.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return ContentRequest{it->value.load, true, it->complete};
}

void QuarnContentCache::startLoad(const PictureLoadPtr& load) {
    QNetworkAccessManager* manager = m_manager ? m_manager : sharedNetworkAccessManager();
    load->m_state = PictureLoad::State::Running;
    const QUrl url(client::LoadImage::absoluteLink(load->address()));
    if (!url.isValid() || url.scheme().isEmpty()) {
        // Told after load() has returned, as a network failure would be.
        QMetaObject::invokeMethod(
            this, [this, weak = std::weak_ptr<PictureLoad>(load)] {
                if (auto l = weak.lock())
                    l->fail(QStringLiteral("not a picture address"));
            },
            Qt::QueuedConnection);
    } else {
        QNetworkRequest request(url);
        request.setTransferTimeout(LOAD_TIMEOUT_MS);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The service answers a download only to a request that names its media type and the device.
        for (const auto& [name, value] : client::LoadImage::downloadHeaders(url.toString()))
            request.setRawHeader(name, value);
        QNetworkReply* reply = manager->get(request);
        load->m_reply = reply;
        PictureLoad* raw = load.get();
        connect(reply, &QNetworkReply::finished, raw, [raw, reply] {
            reply->deleteLater();
            // Cleared before the load ends, so that its destructor does not abort a reply that has
            // already finished.
            raw->m_reply = nullptr;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // Qt reports statuses such as 404 as reply errors; the status test catches the rest,
            // for example a 304. A reply without an HTTP status gives 0 and passes.
            if (reply->error() != QNetworkReply::NoError || status >= 300) {
                raw->fail(reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                    : QStringLiteral("status %1").arg(status));
                return;
            }
            QImage picture;
            if (!picture.loadFromData(reply->readAll())) {
                raw->fail(QStringLiteral("not a picture"));
                return;
            }
            raw->finishWith(picture.convertToFormat(QImage::Format_ARGB32));
        });
    }
    PictureLoad* raw = load.get();
    // For a load started at once, these connections come before a display's own, so the cache is
    // up to date when the display's slot runs.
    connect(raw, &PictureLoad::finished, this, [this, raw] { onLoadEnded(raw, true); });
    connect(raw, &PictureLoad::failed, this, [this, raw] { onLoadEnded(raw, false); });
}

// Cancels the request without ending the load: no signal is sent, and startLoad() can run it again
// from the beginning. Cutting the cache's connections keeps a restart from doubling them.
void QuarnContentCache::stopLoad(const PictureLoadPtr& load) {
    load->disconnect(this);
    if (load->m_reply) {
        QNetworkReply* reply = load->m_reply;
        load->m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
    load->m_state = PictureLoad::State::Waiting;
}

void QuarnContentCache::onLoadEnded(PictureLoad* load, bool ok) {
    load->disconnect(this);
    auto it = find(load->address());
    // After trimming, removal or replacement the address may have no entry, or one holding another
    // load; this load then touches neither the entry nor the response cache.
    const bool ours = it != m_entries.end() && it->value.load.get() == load;
    if (ours) {
        if (ok) {
            it->complete = true;
            if (QuarnContext::hasInstance()) {
                const client::ImageData data(client::LoadImage(load->address()).link(), load->picture(), true);
                ContextUtils::cache(QuarnContext::instance())
                    ->put(QVariant::fromValue(data), client::LoadImage(load->address()));
            }
        } else {
            // A failed load leaves memory, so the next load() of the address tries again.
            m_log->info("picture not loaded: {0} ({1})", load->address(), load->errorText());
            m_index.remove(it->key);
            m_entries.erase(it);
        }
    }
    if (!m_running.empty() || !m_waiting.empty()) {
        m_running.remove_if([load](const PictureLoadPtr& p) { return p.get() == load; });
        startNext();
    }
}

// A load of the priority group goes behind those of its group at the head: with P1, A waiting,
// adding P2 gives P1, P2, A.
void QuarnContentCache::enqueue(const PictureLoadPtr& load) {
    if (load->m_group == m_priorityGroup) {
        auto at = m_waiting.begin();
        while (at != m_waiting.end() && (*at)->m_group == m_priorityGroup)
            ++at;
        m_waiting.insert(at, load);
    } else {
        m_waiting.push_back(load);
    }
    startNext();
}

// Starts at most one load per call; it joins m_running first so that it counts against the limit.
void QuarnContentCache::startNext() {
    if (int(m_running.size()) >= m_maxActiveRequests || m_waiting.empty())
        return;
    PictureLoadPtr next = m_waiting.front();
    m_waiting.pop_front();
    m_running.push_back(next);
    startLoad(next);
}

// Stopped loads go to the front one by one, which reverses them: running A, B with C waiting
// becomes B, A, C.
void QuarnContentCache::putBackRunning(bool all) {
    for (auto it = m_running.begin(); it != m_running.end();) {
        if (all || (*it)->m_group != m_priorityGroup) {
            stopLoad(*it);
            m_waiting.push_front(*it);
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
}

// Running loads of other groups give up their slots and later start over. Order within each part
// is kept: for group G, waiting A1, G1, A2, G2 becomes G1, G2, A1, A2.
void QuarnContentCache::prioritize(const QString& group) {
    m_priorityGroup = group;
    putBackRunning(false);
    std::list<PictureLoadPtr> first, rest;
    for (auto& load : m_waiting)
        (load->m_group == group ? first : rest).push_back(load);
    first.splice(first.end(), rest);
    m_waiting = std::move(first);
    startNext();
}

// Running loads are stopped and dropped as well, with no signal to those still holding them.
void QuarnContentCache::removeAllQueueEntries() {
    putBackRunning(true);
    if (m_enableCaching)
        for (const auto& load : m_waiting)
            if (auto it = find(load->address()); it != m_entries.end() && it->value.load == load) {
                // Left in memory, the entry would make a later load() share a load that never
                // ends. The index goes first because the key lives in the entry.
                m_index.remove(it->key);
                m_entries.erase(it);
            }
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
