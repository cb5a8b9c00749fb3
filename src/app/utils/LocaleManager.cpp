/*
 * Stores parsed bundles by locale and name, and answers look-ups by walking the language chain.
 * Loading goes through a queue: addRequiredBundles fills it and starts it when idle, loadFront
 * parses one entry, and a single-shot timer calls loadFront again while entries remain. The timer
 * needs a running event loop.
 */
#include "app/utils/LocaleManager.h"

#include "platform/text/AsciiSpace.h"

#include <QStringDecoder>

#include <memory>

namespace app {

namespace {

// Only the white space the bundle format names; QString::trimmed would also eat no-break spaces.
QStringView trimBundleSpace(QStringView s) { return platform::trimAsciiSpace(s); }

} // namespace

LocaleManager::LocaleManager() {
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(1);
    QObject::connect(&m_pendingTimer, &QTimer::timeout, &m_pendingTimer, [this] { loadFront(); });
}

void LocaleManager::addRequiredBundles(const std::vector<BundleSource>& bundles,
                                       std::function<void(bool)> onRequiredComplete) {
    if (bundles.empty()) {
        if (onRequiredComplete)
            onRequiredComplete(true);
        return;
    }
    struct Group {
        std::size_t remaining;
        bool allParsed = true;
        std::function<void(bool)> done;
    };
    // Shared by the callbacks of all bundles in this call; it counts down to zero, and one failed
    // parse keeps the final result false.
    auto group = std::make_shared<Group>(Group{bundles.size(), true, std::move(onRequiredComplete)});
    // Must be read before the pushes. If entries were already waiting, their timer is running and
    // will reach the new ones.
    const bool wasIdle = m_queue.empty();
    // Walking backwards while pushing to the front keeps the given order: for A, B, C the pushes
    // are C, B, A, leaving A first.
    for (auto it = bundles.rbegin(); it != bundles.rend(); ++it) {
        m_queue.push_front({*it, [group](bool parsed) {
                                group->allParsed = group->allParsed && parsed;
                                if (--group->remaining == 0 && group->done)
                                    group->done(group->allParsed);
                            }});
    }
    if (wasIdle)
        loadFront();
}

void LocaleManager::loadFront() {
    if (m_queue.empty())
        return;
    // Taken out of the queue before its callback runs, since that callback may add entries.
    QueueEntry entry = std::move(m_queue.front());
    m_queue.pop_front();

    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder converts only when its result is turned into a QString, so this must come before
    // hasError().
    const QString text = decoder(entry.source.data);
    const bool parsed = !decoder.hasError();
    // Text with malformed UTF-8 is not stored at all, and a bundle loaded earlier under the same
    // name stays.
    if (parsed)
        m_bundles[entry.source.locale].insert(entry.source.bundleName, parseBundle(text));

    // The next bundle waits for a timer tick; a callback may queue more in the meantime.
    if (!m_queue.empty())
        m_pendingTimer.start();
    if (entry.onComplete)
        entry.onComplete(parsed);
}

QString LocaleManager::getString(const QString& bundleName, const QString& key) const {
    for (const QString& locale : m_localeChain) {
        const auto byName = m_bundles.constFind(locale);
        if (byName == m_bundles.cend())
            continue;
        const auto bundle = byName->constFind(bundleName);
        if (bundle == byName->cend())
            continue;
        const auto text = bundle->constFind(key);
        if (text != bundle->cend())
            return *text;
    }
    return {};
}

bool LocaleManager::hasBundle(const QString& locale, const QString& bundleName) const {
    const auto byName = m_bundles.constFind(locale);
    return byName != m_bundles.cend() && byName->contains(bundleName);
}

QStringList LocaleManager::buildLocaleChain(const QStringList& offered,
                                            const QStringList& preferredLanguages) {
    QStringList chain = offered;
    if (preferredLanguages.isEmpty())
        return chain;
    const QString code = preferredLanguages.first().section(u'-', 0, 0);
    const qsizetype at = chain.indexOf(code);
    // For offered "en, pl" and a preferred "pl-PL" the code is "pl" at index 1, giving "pl, en".
    // An index of 0 or -1 needs no move.
    if (at > 0)
        chain.move(at, 0);
    return chain;
}

LocaleManager::Bundle LocaleManager::parseBundle(QStringView text) {
    Bundle bundle;
    for (QStringView line : text.tokenize(u'\n')) {
        // Only the first "=" separates, so "a = b = c" gives the key "a" and the text "b = c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        bundle.insert(trimBundleSpace(line.first(eq)).toString(),
                      trimBundleSpace(line.sliced(eq + 1)).toString());
    }
    return bundle;
}

} // namespace app
