#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace app {

// The parsed text bundles, the language chain and the queue of bundles still to parse.
// Bundles are parsed one per timer tick so that start-up does not stall on all of them.
class LocaleManager {
public:
    using Bundle = QHash<QString, QString>;

    struct BundleSource {
        QString locale;
        QString bundleName;
        QByteArray data; // UTF-8 text
    };

    LocaleManager();
    LocaleManager(const LocaleManager&) = delete;
    LocaleManager& operator=(const LocaleManager&) = delete;

    // Puts the bundles at the front of the loading queue, in their own order. When the queue was
    // empty the first one is parsed at once, the others on the following 1 ms timer ticks.
    // onRequiredComplete runs once, after the last of them, with true when every one parsed.
    void addRequiredBundles(const std::vector<BundleSource>& bundles,
                            std::function<void(bool)> onRequiredComplete);

    // The text of the first language in the chain whose bundle holds the key (even an empty
    // text), or "" when none does.
    QString getString(const QString& bundleName, const QString& key) const;

    bool hasBundle(const QString& locale, const QString& bundleName) const;
    bool isLoading() const { return !m_queue.empty(); }

    const QStringList& localeChain() const { return m_localeChain; }
    void setLocaleChain(const QStringList& chain) { m_localeChain = chain; }

    // The offered languages with the device's first preferred language (the code before "-")
    // moved to the front when it is one of them.
    static QStringList buildLocaleChain(const QStringList& offered,
                                        const QStringList& preferredLanguages);

    // Bundle text: one "key = text" entry per line, lines without "=" ignored, no escapes;
    // a later key replaces an earlier one.
    static Bundle parseBundle(QStringView text);

private:
    struct QueueEntry {
        BundleSource source;
        std::function<void(bool)> onComplete;
    };

    void loadFront();

    QHash<QString, QHash<QString, Bundle>> m_bundles;
    QStringList m_localeChain;
    std::deque<QueueEntry> m_queue;
    QTimer m_pendingTimer;
};

} // namespace app
