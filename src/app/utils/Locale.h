#pragma once

#include "app/utils/LocaleManager.h"
#include "platform/events/EventDispatcher.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// Keys are written as literals, in `Locale::getString("key")` and `I18NUtils::getSuffix("group", n)`
// calls or, when a key is kept in a constant, through textKey:
// `static constexpr auto LABEL_BACK = textKey("back");`. The bundle coverage test looks for these
// three forms in the sources.
constexpr const char* textKey(const char* key) { return key; }

// The entry point for every text the user sees. Set up at the first use: the Polish bundle is
// parsed at once, English and Spanish on the two following timer ticks, and "creationComplete"
// goes out on the dispatcher when all three are in. Until then a look-up falls through to the
// languages already parsed.
class Locale {
public:
    static inline const QString BUNDLE_NAME = QStringLiteral("quarn");
    static inline const QString CREATION_COMPLETE = QStringLiteral("creationComplete");

    static void initialize();

    static QString getString(const QString& key);
    // The text with "{0}", "{1}", ... replaced by the arguments (platform::formatMessage).
    static QString getString(const QString& key, const QStringList& args);

    static platform::EventDispatcher& dispatcher();
    static LocaleManager& manager();

    // Languages used in place of the device's at the next set-up (std::nullopt: the device's own).
    static void setPreferredLanguagesOverride(std::optional<QStringList> languages);
    // The offered languages in place of the edition's (tests that read the texts of known
    // languages); takes effect at the next set-up.
    static void setOfferedLanguagesOverride(std::optional<QStringList> languages);
    // Drops the current set-up, so that the next use sets the service up afresh.
    static void reset();

    // The resource path of one built-in bundle.
    static QString bundlePath(const QString& locale);
};

} // namespace app
