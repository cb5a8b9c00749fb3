#pragma once

#include "platform/store/Result.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// A persistent store of named values: one file per store name below
// <storage>/values/, holding one AMF 3 object from key to value. Values keep their types as far as
// the type registry knows them (records under their class aliases). The file is written
// atomically and readable by its owner only.
class NamedValueStore {
public:
    explicit NamedValueStore(const QString& name);

    const QString& name() const { return m_name; }
    const QString& filePath() const { return m_path; }

    // Every value; an empty map when the file does not exist yet.
    Result<QVariantMap> values() const;
    // An invalid QVariant when there is no such value.
    Result<QVariant> value(const QString& key) const;
    // Puts the value under the key and writes the file before returning. An invalid QVariant
    // removes the key.
    Result<> setValue(const QString& key, const QVariant& value);

private:
    QString m_name;
    QString m_path;
};

} // namespace platform
