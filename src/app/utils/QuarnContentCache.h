#pragma once

#include "platform/logging/Logger.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <list>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace app {

// One picture load by address: running, then finished with a decoded picture or failed. Displays
// that share it wait for the same signal.
class PictureLoad : public QObject {
    Q_OBJECT
public:
    enum class State { Waiting, Running, Finished, Failed };

    explicit PictureLoad(QString address) : m_address(std::move(address)) {}
    ~PictureLoad() override;

    const QString& address() const { return m_address; }
    State state() const { return m_state; }
    bool isDone() const { return m_state == State::Finished || m_state == State::Failed; }
    // 32-bit ARGB, at most the size the load was asked to fit (never larger than it came); null
    // until finished.
    const QImage& picture() const { return m_picture; }
    QString errorText() const { return m_error; }
    // The failure was a picture larger than the loader takes.
    bool tooLarge() const { return m_tooLarge; }
    // The box the picture is decoded to fit; empty: its own size.
    QSize fit() const { return m_fit; }

    // Test and loader use: ends the load.
    void finishWith(const QImage& picture);
    void fail(const QString& reason);

signals:
    void finished();
    void failed();

private:
    friend class QuarnContentCache;
    QString m_address;
    State m_state = State::Waiting;
    QImage m_picture;
    QString m_error;
    QPointer<QNetworkReply> m_reply;
    QString m_group;
    QSize m_fit;
    QByteArray m_bytes;        // the body as it arrives
    QString m_storedFile;      // a load from a stored record rather than the network
    bool m_tooLarge = false;
    QTimer* m_deadline = nullptr;
};

using PictureLoadPtr = std::shared_ptr<PictureLoad>;

// What a display gets for an address: the load, whether another display shares it, and whether it
// had already finished when handed over.
struct ContentRequest {
    PictureLoadPtr load;
    bool shared = false;
    bool complete = false;
};

// The picture loader of list rows. Keeps the most recently used loads in memory (least recently
// used first out, bounded by count and by the bytes of their pixels), answers repeated addresses
// from there, and stores every picture it loads in the current user's response cache under the
// LoadImage key of its address, where rows, the flashcard face and the editing screens find it
// without a request. Queueing is off in the application: every load starts at once.
//
// A body larger than MAX_PICTURE_BYTES is refused (announced or while it arrives), and a load ends
// LOAD_TIMEOUT_MS after it started, however the server trickles. Pictures are decoded on worker
// threads, at the size the row shows them; the response cache gets the picture as it came (within
// its record's bounds), packed on the worker too.
class QuarnContentCache : public QObject {
    Q_OBJECT
public:
    static inline const QString UNTRUSTED = QStringLiteral("untrusted");
    static inline const QString DEFAULT_GROUP = QStringLiteral("_DEFAULT_");
    // A picture that takes longer, from the request to the decoded pixels, fails, so that no row
    // waits for ever.
    static constexpr int LOAD_TIMEOUT_MS = 20000;
    static constexpr qint64 MAX_PICTURE_BYTES = 10 * 1024 * 1024;
    static constexpr qint64 DEFAULT_MAX_CACHE_BYTES = 16 * 1024 * 1024;

    // A memory entry's value: a load this loader started, or the marker of an untrusted content.
    struct Value {
        PictureLoadPtr load;
        bool untrusted = false;
        bool operator==(const Value&) const = default;
    };

    explicit QuarnContentCache(QObject* parent = nullptr);
    ~QuarnContentCache() override;

    // The one loader of every icon row (caching on, 100 entries); lives as long as the application.
    static QuarnContentCache& shared();

    bool enableCaching() const { return m_enableCaching; }
    void setEnableCaching(bool on) { m_enableCaching = on; }
    bool enableQueueing() const { return m_enableQueueing; }
    void setEnableQueueing(bool on) { m_enableQueueing = on; }
    int maxActiveRequests() const { return m_maxActiveRequests; }
    void setMaxActiveRequests(int n);
    int maxCacheEntries() const { return m_maxCacheEntries; }
    void setMaxCacheEntries(int n);
    int numCacheEntries() const { return int(m_entries.size()); }
    // The most bytes of decoded pixels the memory cache keeps; 0 or less: no limit.
    qint64 maxCacheBytes() const { return m_maxCacheBytes; }
    void setMaxCacheBytes(qint64 bytes);
    // Bytes of decoded pixels now in the memory cache.
    qint64 cacheBytes() const { return m_cacheBytes; }
    // Test use: the deadline of every new load.
    void setLoadTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The manager loads go through; by default the shell's shared one.
    void setNetworkAccessManager(QNetworkAccessManager* manager) { m_manager = manager; }

    // fit: the box the row shows the picture in (device pixels); empty: the picture's own size.
    ContentRequest load(const QString& source, const QString& group = {}, QSize fit = {});
    // Decodes a stored record of the response cache (its file) off the event thread, at the
    // given size; not kept in memory. Fails when the record cannot be read.
    PictureLoadPtr loadStored(const QString& address, const QString& file, QSize fit);

    std::optional<Value> getCacheEntry(const QString& source) const;
    void addCacheEntry(const QString& source, const Value& value);
    void removeCacheEntry(const QString& source);
    void removeAllCacheEntries();
    // Addresses in memory, most recently used first.
    QStringList cacheKeys() const;

    void prioritize(const QString& group);
    void removeAllQueueEntries();
    QStringList waitingAddresses() const;
    QStringList runningAddresses() const;

private:
    struct Entry {
        QString key;
        Value value;
        bool complete = false;
        qint64 bytes = 0; // of the finished picture
    };

    void trim();
    void startLoad(const PictureLoadPtr& load);
    void stopLoad(const PictureLoadPtr& load);
    void enqueue(const PictureLoadPtr& load);
    void startNext();
    void putBackRunning(bool all);
    void onLoadEnded(PictureLoad* load, bool ok);
    void decode(const PictureLoadPtr& load);
    void erase(std::list<Entry>::iterator it);
    std::list<Entry>::iterator find(const QString& key);

    bool m_enableCaching = true;
    bool m_enableQueueing = false;
    int m_maxActiveRequests = 2;
    int m_maxCacheEntries = 100;
    qint64 m_maxCacheBytes = DEFAULT_MAX_CACHE_BYTES;
    qint64 m_cacheBytes = 0;
    int m_timeoutMs = LOAD_TIMEOUT_MS;
    QString m_priorityGroup = DEFAULT_GROUP;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    std::list<PictureLoadPtr> m_waiting;
    std::list<PictureLoadPtr> m_running;
    QNetworkAccessManager* m_manager = nullptr;
    platform::LoggerPtr m_log;
};

} // namespace app
