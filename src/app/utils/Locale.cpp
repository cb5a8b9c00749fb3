/*
 * Keeps the application's one text service and builds it lazily: nearly every public call goes
 * through ensureInitialized, which fixes the language chain and queues the bundles. The overrides
 * are read only at that moment, so they must be set before the first use or be followed by
 * reset().
 */
#include "app/utils/Locale.h"
#include "platform/services/ServiceOwner.h"

#include "app/globals/BrandProperties.h"
#include "platform/logging/Log.h"

#include <QFile>
#include <QLocale>

#include <memory>

namespace app {

namespace {

struct LocaleState {
    LocaleManager manager;
    platform::EventDispatcher dispatcher;
};

// The overrides sit beside the state, not in it, so they survive reset() and shape the next
// set-up.
struct Slot {
    std::unique_ptr<LocaleState> state;
    std::optional<QStringList> preferred;
    std::optional<QStringList> offered;
};

std::unique_ptr<LocaleState>& state() { return platform::ServiceOwner::get<Slot>().state; }

std::optional<QStringList>& preferredOverride() { return platform::ServiceOwner::get<Slot>().preferred; }

std::optional<QStringList>& offeredOverride() { return platform::ServiceOwner::get<Slot>().offered; }

QByteArray readBundle(const QString& locale) {
    QFile file(Locale::bundlePath(locale));
    if (!file.open(QIODevice::ReadOnly)) {
        platform::Log::getLogger(QStringLiteral("pl.tolvern.utils.Locale"))
            ->error("Text bundle {0} is missing from the resources", file.fileName());
        // Empty data parses as a bundle without entries, so a missing file does not hold up the
        // completion event; look-ups pass on to the next language.
        return {};
    }
    return file.readAll();
}

LocaleState& ensureInitialized() {
    auto& s = state();
    if (s)
        return *s;
    // The state is in its slot before the bundles are read, so a look-up made meanwhile finds it
    // and does not start a second set-up.
    s = std::make_unique<LocaleState>();
    const QStringList preferred =
        preferredOverride() ? *preferredOverride() : QLocale::system().uiLanguages();
    const QStringList offered = offeredOverride() ? *offeredOverride() : BrandProperties::LANGUAGES;
    s->manager.setLocaleChain(LocaleManager::buildLocaleChain(offered, preferred));

    std::vector<LocaleManager::BundleSource> bundles;
    // This is the parsing order only; which language wins a look-up is decided by the chain set
    // above.
    for (const QString& locale : {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("es")})
        bundles.push_back({locale, Locale::BUNDLE_NAME, readBundle(locale)});
    LocaleState* raw = s.get();
    // The raw pointer stays valid because the callback is held in the queue of the manager, which
    // belongs to the same state. With three bundles it runs on a later timer tick, after callers
    // have had a chance to add listeners.
    s->manager.addRequiredBundles(bundles, [raw](bool) {
        raw->dispatcher.dispatchEvent(platform::Event(Locale::CREATION_COMPLETE));
    });
    return *s;
}

} // namespace

void Locale::initialize() { ensureInitialized(); }

QString Locale::getString(const QString& key) {
    return ensureInitialized().manager.getString(BUNDLE_NAME, key);
}

QString Locale::getString(const QString& key, const QStringList& args) {
    return platform::formatMessage(getString(key), args);
}

platform::EventDispatcher& Locale::dispatcher() { return ensureInitialized().dispatcher; }

LocaleManager& Locale::manager() { return ensureInitialized().manager; }

void Locale::setPreferredLanguagesOverride(std::optional<QStringList> languages) {
    preferredOverride() = std::move(languages);
}

void Locale::setOfferedLanguagesOverride(std::optional<QStringList> languages) {
    offeredOverride() = std::move(languages);
}

void Locale::reset() { state().reset(); }

QString Locale::bundlePath(const QString& locale) {
    return QStringLiteral(":/locale/quarn_%1.properties").arg(locale);
}

} // namespace app
