/*
 * Keeps two kinds of per-user values. Managed settings are read from the user's file into one
 * in-memory map, which getValue and setValue use and which load and save refresh from the file.
 * Unmanaged values skip that map and go straight to a named store, or to a second in-memory map
 * while nobody is signed in. The managed map carries no user name, so after a change of user it is
 * load or save that brings in the new user's values.
 */
#include "app/globals/QuarnSettings.h"
#include "platform/services/ServiceOwner.h"

#include "app/globals/QuarnContext.h"
#include "platform/logging/Log.h"
#include "platform/store/NamedValueStore.h"
#include "platform/store/ObjectFile.h"
#include "platform/store/StorageLocation.h"

namespace app {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("pl.tolvern.globals.QuarnSettings"));
    return log;
}

// An unset `last` means nothing was read yet, whereas an empty map means the read gave nothing;
// only the first makes getValue and setValue read the file.
struct Maps {
    std::optional<QVariantMap> last;
    QVariantMap anonym;
};

std::optional<QVariantMap>& lastSettings() { return platform::ServiceOwner::get<Maps>().last; }

QVariantMap& anonymSharedObject() { return platform::ServiceOwner::get<Maps>().anonym; }

// Asked anew on each call, so paths and stores follow the user signed in at that moment.
QString currentName() { return QuarnContext::instance().name(); }
bool isLogged() { return QuarnContext::instance().isLogged(); }

// A valid but null QVariant counts as absent too, so save removes its key instead of storing a
// null.
bool isAbsent(const QVariant& value) { return !value.isValid() || value.isNull(); }

} // namespace

QString QuarnSettings::settingsFilePath(const QString& name) {
    // The anonymous user's file is "quarn/usetting.so".
    const QString folder = name.isEmpty() ? QString() : platform::encodePathComponent(name) + u'/';
    return platform::storagePath(QStringLiteral("quarn/") + folder + QStringLiteral("usetting.so"));
}

QString QuarnSettings::unmanagedStoreName(const QString& name) {
    // A copy, because replace() changes the string in place: "jan maria" gives "jan_maria".
    QString store = name;
    return store.replace(u' ', u'_');
}

QVariantMap QuarnSettings::loadInternal() {
    const platform::Result<QVariantMap> read = platform::ObjectFile::read(settingsFilePath(currentName()));
    if (!read)
        logger()->error(read.error());
    // A failed read leaves an empty map, not an unset one, so getValue does not try the file again
    // on every call.
    lastSettings() = read ? read.value() : QVariantMap();
    return *lastSettings();
}

SettingsRows QuarnSettings::load(SettingsRows rows) {
    QVariantMap stored = loadInternal();
    // AUTOPLAY marks a file that has been filled. Without it the rows' own values are written
    // first.
    if (!stored.contains(Setting::AUTOPLAY))
        save(rows);
    for (Setting& row : rows) {
        const auto it = stored.constFind(row.id());
        if (it != stored.constEnd()) {
            // A row with forceUpdate keeps the value it came with.
            if (!row.forceUpdate)
                row.value = it.value();
        } else if (row.isWrittable() && !isAbsent(row.value)) {
            // `stored` was copied before any save above, so values the file lacked are added here,
            // in memory only.
            stored.insert(row.id(), row.value);
        }
    }
    lastSettings() = stored;
    return rows;
}

void QuarnSettings::save(const SettingsRows& rows) {
    // Starts from the file so that keys outside the rows survive the write; values put in by
    // setValue alone are dropped.
    QVariantMap map = loadInternal();
    for (const Setting& row : rows) {
        if (!row.isWrittable())
            continue;
        if (isAbsent(row.value))
            map.remove(row.id());
        else
            map.insert(row.id(), row.value);
    }
    // Set before the write, so the new values hold for this run even if writing fails.
    lastSettings() = map;
    const platform::Result<> written = platform::ObjectFile::write(settingsFilePath(currentName()), map,
                                                                    platform::FileAccess::OwnerOnly);
    if (!written)
        logger()->error("The settings cannot be saved: {0}", written.error());
}

QVariant QuarnSettings::getValue(const QString& key) {
    if (!lastSettings())
        loadInternal();
    return lastSettings()->value(key);
}

void QuarnSettings::setValue(const QString& key, const QVariant& value) {
    if (!lastSettings())
        loadInternal();
    lastSettings()->insert(key, value);
}

QVariant QuarnSettings::getUnmanagedValue(const QString& key) {
    if (!isLogged())
        return anonymSharedObject().value(key);
    const platform::NamedValueStore store(unmanagedStoreName(currentName()));
    const platform::Result<QVariant> value = store.value(key);
    if (!value) {
        logger()->error(value.error());
        return {};
    }
    return *value;
}

bool QuarnSettings::setUnmanagedValue(const QString& key, const QVariant& value) {
    if (!isLogged()) {
        if (value.isValid())
            anonymSharedObject().insert(key, value);
        else
            anonymSharedObject().remove(key);
        return true;
    }
    platform::NamedValueStore store(unmanagedStoreName(currentName()));
    const platform::Result<> written = store.setValue(key, value);
    if (!written)
        logger()->error(written.error());
    return bool(written);
}

void QuarnSettings::reset() {
    lastSettings().reset();
    // Files and stores on disk are left alone, so the next getValue reads the file again.
    anonymSharedObject().clear();
}

} // namespace app
