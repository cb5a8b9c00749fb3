#pragma once

#include <QList>
#include <QMetaProperty>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace client {

// Reads a record out of a result payload. Payloads hold the record itself; records of classes
// without a serialisation alias come back from the response cache as plain name-to-value maps,
// whose members are copied into a new record by name.
template <typename T>
T recordFromVariant(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<T>())
        return value.value<T>();
    T record;
    if constexpr (requires { T::staticMetaObject; }) {
        if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = value.toMap();
            const QMetaObject& meta = T::staticMetaObject;
            for (int i = 0; i < meta.propertyCount(); ++i) {
                const QMetaProperty p = meta.property(i);
                auto it = map.constFind(QString::fromLatin1(p.name()));
                if (it == map.cend() || !p.isWritable())
                    continue;
                QVariant v = *it;
                if (v.convert(p.metaType()))
                    p.writeOnGadget(&record, v);
            }
            return record;
        }
    }
    return record;
}

// Reads a list payload: a typed list as decoded, or a plain list of records or maps.
template <typename T>
QList<T> listFromVariant(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QList<T>>())
        return value.value<QList<T>>();
    QList<T> out;
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList list = value.toList();
        out.reserve(list.size());
        for (const QVariant& v : list)
            out << recordFromVariant<T>(v);
    }
    return out;
}

} // namespace client
