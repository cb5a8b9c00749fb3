#pragma once

#include "platform/amf/AmfTypes.h"
#include "platform/amf/TypeRegistry.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>

namespace platform {

// Reads AMF 3 values (see AmfTypes.h for the mapping). The input may be damaged or come from
// another writer: every length and count is checked against the bytes left, every reference
// against its table, nesting is bounded, and any fault ends the read with an error text. Each
// read() starts fresh reference tables, as AmfWriter::write() does.
class AmfReader {
public:
    explicit AmfReader(QByteArrayView data, const TypeRegistry& registry = TypeRegistry::instance());

    // Reads the next value. On failure returns false and keeps errorString(); the position is
    // then unspecified.
    bool read(QVariant& value);
    bool atEnd() const { return m_pos >= m_data.size(); }
    qsizetype position() const { return m_pos; }
    QString errorString() const { return m_error; }

    // Reads exactly one value that fills the whole input; trailing bytes are an error.
    static bool decode(QByteArrayView data, QVariant& value, QString* error = nullptr,
                       const TypeRegistry& registry = TypeRegistry::instance());

    static constexpr int kMaxDepth = 100;

private:
    struct Failure {
        QString message;
    };
    struct Traits {
        QString className;
        QList<QString> names;
        bool dynamic = false;
        const TypeDescription* type = nullptr;
        QList<const PropertyDescription*> members;  // per sealed name; nullptr when not set
    };

    QVariant readValue(int depth);
    quint32 readU29();
    quint8 readByte();
    double readDoubleBits();
    QString readString();  // UTF-8-vr
    quint32 readLength(quint32 header, const char* what);
    QVariant objectReference(quint32 header);
    QVariant readDate(quint32 header);
    QVariant readArray(int depth);
    QVariant readObject(int depth);
    QVariant readByteArray(quint32 header);
    const Traits& readTraits(quint32 header);
    int reserveObject();
    void finishObject(int index, const QVariant& value);
    template <typename Assign>
    void readMembers(const Traits& traits, int depth, Assign&& assign);
    void checkDepth(int depth);
    [[noreturn]] void fail(const QString& message);

    const TypeRegistry& m_registry;
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_error;
    QList<QString> m_strings;
    QList<QVariant> m_objects;
    QList<bool> m_complete;
    std::deque<Traits> m_traits;  // stable references while nested objects add more
};

}  // namespace platform
