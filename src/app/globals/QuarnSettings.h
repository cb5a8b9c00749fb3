#pragma once

#include "app/model/Setting.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace app {

// The current user's settings: managed settings (the settings rows and a few further keys, one
// file per user, read by key from an in-memory map) and unmanaged values (free per-user values,
// persisted for a signed-in user and kept in memory for the anonymous user). The current user is
// the context's: QuarnContext::name() and isLogged().
class QuarnSettings {
public:
    // The settings file below the private storage; {0} is the user name, encoded for a path.
    static inline const QString USER_SETTINGS = QStringLiteral("quarn/{0}/usetting.so");

    // Fills the rows' values from the user's settings file, writing the file first when it is not
    // yet filled, and makes the in-memory map current.
    static SettingsRows load(SettingsRows rows);
    // Writes the values of the writable rows into the user's settings file. A failure is logged.
    static void save(const SettingsRows& rows);
    // An invalid QVariant when there is no value; reads the file first when no map exists yet.
    static QVariant getValue(const QString& key);
    // Into the in-memory map only, until the next load or save.
    static void setValue(const QString& key, const QVariant& value);

    static QVariant getUnmanagedValue(const QString& key);
    // Stored at once; an invalid QVariant removes the value. False (and logged) when a signed-in
    // user's store could not be written; its file then keeps what it held.
    static bool setUnmanagedValue(const QString& key, const QVariant& value);

    // The settings file of a user name (trimmed; "" for the anonymous user).
    static QString settingsFilePath(const QString& name);
    // The store of unmanaged values of a signed-in user: the name with every blank made "_".
    static QString unmanagedStoreName(const QString& name);

    // Forgets the in-memory map and the anonymous user's values (a new process, in tests).
    static void reset();

private:
    static QVariantMap loadInternal();
};

} // namespace app
