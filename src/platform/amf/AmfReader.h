#pragma once

#include "platform/amf/AmfTypes.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/text/TextPool.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>
#include <vector>

namespace platform {

// Reads AMF 3 values (see AmfTypes.h for the mapping). The input may be damaged or come from
// another writer: every length and count is checked against the bytes left, every reference
// against its table, nesting is bounded, and any fault ends the read with an error text. Each
// read() starts fresh reference tables, as AmfWriter::write() does.
// One entry of a reader's object table: records and lists read straight into their members have
// no value, only the offset of their marker, from which a later reference reads them again.
struct AmfReaderObjectEntry {
    QVariant value;
    qsizetype inPlaceAt = -1;
    bool complete = false;
};

class AmfReader {
public:
    explicit AmfReader(QByteArrayView data, const TypeRegistry& registry = TypeRegistry::instance());
    ~AmfReader();
    AmfReader(const AmfReader&) = delete;
    AmfReader& operator=(const AmfReader&) = delete;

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
    // How a member's value can be read straight into the member, without a QVariant.
    struct MemberPlan {
        const PropertyDescription* property = nullptr;  // nullptr when the class does not set it
        const TypeDescription* record = nullptr;        // a registered record type
        const TypeRegistry::ListOps* list = nullptr;    // a list of registered records
        const TypeDescription* element = nullptr;       // ... of this type
        const TypeRegistry::ListOps* texts = nullptr;   // a list of texts
        int plainType = QMetaType::UnknownType;         // the id of a text, number or Boolean
    };
    struct Traits {
        QString className;
        QList<QString> names;
        bool dynamic = false;
        const TypeDescription* type = nullptr;
        QList<MemberPlan> members;  // per sealed name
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
    QVariant readObjectBody(const Traits& traits, int depth);
    const Traits& readTraits(quint32 header);
    MemberPlan memberPlan(const PropertyDescription* p) const;
    int reserveObject();
    void finishObject(int index, const QVariant& value);
    void finishInPlace(int index, qsizetype markerAt);
    QVariant materialize(int index);
    template <typename Assign>
    void readMembers(const Traits& traits, int depth, Assign&& assign);
    // Reads the members of a typed object into target (a gadget's address or a QObject).
    // target is a default-made object.
    void readMembersInto(const Traits& traits, int depth, void* target);
    // What readMembersInto wrote so far: members by their property index (modulo 64), and whether
    // a property without a member of its own was written.
    struct Written {
        quint64 members = 0;
        bool setters = false;
    };
    void readMemberInto(const MemberPlan& member, int depth, void* target, Written& written);
    // Reads an object (its marker read) into dst, a value of the record's type, when it is one of
    // that class; returns false with the value as read otherwise.
    // fresh: dst is a member that is set back to the type's default value before it is read into.
    bool readRecordInto(const TypeDescription& record, void* dst, int depth, QVariant& other, bool fresh = false);
    // Reads a dense list of records or texts (its marker read) into dst; false when it does not
    // fit.
    bool readListInto(const MemberPlan& member, void* dst, int depth, QVariant& other);
    // Reads a text, number or Boolean straight into a member of such a type, where its marker
    // says it is one that needs no conversion but a cast; false (nothing read) otherwise.
    bool readPlainInto(const PropertyDescription& p, int type, void* target);
    void checkDepth(int depth);
    [[noreturn]] void fail(const QString& message);

    const TypeRegistry& m_registry;
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_error;
    TextPool m_texts;
    QList<QString> m_strings;
    using ObjectEntry = AmfReaderObjectEntry;
    std::vector<ObjectEntry> m_objects;
    bool m_ownsSpare = false;  // the tables came from the last reader and go back to it
    int m_replay = 0;  // > 0 while such a value is read again: the tables then stay as they are
    std::deque<Traits> m_traits;  // stable references while nested objects add more
    std::deque<Traits> m_replayTraits;
};

}  // namespace platform
