#pragma once

#include "platform/amf/AmfTypes.h"
#include "platform/amf/TypeRegistry.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

namespace platform {

// Writes AMF 3 values (see AmfTypes.h for the mapping). Each write() starts fresh reference
// tables, so every value written stands on its own. Strings and class traits are written once and
// referenced after that; a QObject met twice is written once and referenced.
class AmfWriter {
public:
    explicit AmfWriter(const TypeRegistry& registry = TypeRegistry::instance());

    // Appends one value; on failure returns false, keeps errorString() and leaves data() as it
    // was before the call.
    bool write(const QVariant& value);
    const QByteArray& data() const { return m_out; }
    QString errorString() const { return m_error; }
    void clear();

    // The encoding of one value; empty (with *error set) when it cannot be written.
    static QByteArray encode(const QVariant& value, QString* error = nullptr,
                             const TypeRegistry& registry = TypeRegistry::instance());

private:
    struct Failure {
        QString message;
    };
    struct Traits {
        int index = -1;
        QList<const PropertyDescription*> members;
    };

    void writeValue(const QVariant& value, int depth);
    void writeU29(quint32 value);
    void writeInteger(qint64 value);
    void writeDouble(double value);
    void writeStringValue(const QString& s);  // the UTF-8-vr part, without marker
    void writeString(const QString& s);
    void writeDate(const QDateTime& date);
    void writeBytes(const QByteArray& bytes);
    void beginArray(qsizetype denseCount, int depth);
    void writeDenseArray(const QVariantList& list, int depth);
    void writeAmfArray(const AmfArray& array, int depth);
    void writeTypedList(const QVariant& list, int depth);
    void writeMap(const QVariantMap& map, int depth);
    void writeHash(const QVariantHash& map, int depth);
    void writeGadget(const TypeDescription& type, const QVariant& gadget, int depth);
    void writeObject(const std::shared_ptr<QObject>& object, int depth);
    // Writes the object header with the class's traits (inline or by reference).
    const Traits& writeTraits(const TypeDescription& type);
    void writeDynamicHeader();
    void checkDepth(int depth);
    [[noreturn]] void fail(const QString& message);

    const TypeRegistry& m_registry;
    QByteArray m_out;
    QString m_error;
    QHash<QString, int> m_strings;
    QHash<const TypeDescription*, Traits> m_traits;
    int m_traitCount = 0;
    int m_dynamicTraits = -1;
    int m_objectCount = 0;
    QHash<const QObject*, int> m_objects;
    QSet<const QObject*> m_inProgress;
};

}  // namespace platform
