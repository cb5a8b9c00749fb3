/*
 * Encodes a QVariant tree as AMF 3 bytes appended to one growing buffer. write() empties the
 * reference tables and starts writeValue(), which picks a writer by metatype; the container
 * writers call back into it one depth further down. Strings, traits and objects are numbered
 * separately, in the order in which they first go out, and later repeats are written as those
 * numbers, so each counter must advance exactly where a reader would add an entry. A fault
 * anywhere throws Failure, which write() catches to cut the buffer back.
 */
#include "platform/amf/AmfWriter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QtEndian>

#include <bit>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Compared with >, so 100 nested containers pass and the 101st fails. The figure equals
// AmfReader::kMaxDepth.
constexpr int kMaxDepth = 100;
}

AmfWriter::AmfWriter(const TypeRegistry& registry) : m_registry(registry) {}

QByteArray AmfWriter::encode(const QVariant& value, QString* error, const TypeRegistry& registry) {
    AmfWriter writer(registry);
    if (!writer.write(value)) {
        if (error)
            *error = writer.errorString();
        return {};
    }
    if (error)
        error->clear();
    return writer.data();
}

// The reference tables may stay filled here because write() empties them before it uses them.
void AmfWriter::clear() {
    m_out.clear();
    m_error.clear();
}

bool AmfWriter::write(const QVariant& value) {
    // Values written earlier lie before this offset, so truncating to it on failure drops just the
    // partial value.
    const qsizetype start = m_out.size();
    m_strings.clear();
    m_traits.clear();
    m_traitCount = 0;
    m_dynamicTraits = -1;
    m_objectCount = 0;
    m_objects.clear();
    m_inProgress.clear();
    m_error.clear();
    try {
        writeValue(value, 0);
    } catch (const Failure& f) {
        m_out.truncate(start);
        m_error = f.message;
        return false;
    }
    return true;
}

void AmfWriter::fail(const QString& message) {
    throw Failure{message};
}

void AmfWriter::checkDepth(int depth) {
    if (depth > kMaxDepth)
        fail(QStringLiteral("values nest deeper than %1 levels").arg(kMaxDepth));
}

void AmfWriter::writeValue(const QVariant& value, int depth) {
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::UnknownType:
        m_out.append(char(amf::Undefined));
        return;
    case QMetaType::Nullptr:
        m_out.append(char(amf::Null));
        return;
    case QMetaType::Bool:
        m_out.append(char(value.toBool() ? amf::True : amf::False));
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        writeInteger(value.toLongLong());
        return;
    // Values above 2^63-1 do not fit the signed path and go out as doubles: 2^63 becomes
    // 9223372036854775808.0. The rest share writeInteger()'s range check.
    case QMetaType::ULongLong: {
        const quint64 u = value.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            writeDouble(double(u));
        else
            writeInteger(qint64(u));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        writeDouble(value.toDouble());
        return;
    case QMetaType::QString:
        // The switch has matched the exact type id, which is what makes this cast of the raw
        // storage valid; it also avoids copying the string.
        writeString(*static_cast<const QString*>(value.constData()));
        return;
    case QMetaType::QByteArray:
        writeBytes(*static_cast<const QByteArray*>(value.constData()));
        return;
    case QMetaType::QDateTime:
        writeDate(*static_cast<const QDateTime*>(value.constData()));
        return;
    case QMetaType::QVariantList:
        writeDenseArray(*static_cast<const QVariantList*>(value.constData()), depth);
        return;
    case QMetaType::QVariantMap:
        writeMap(*static_cast<const QVariantMap*>(value.constData()), depth);
        return;
    case QMetaType::QVariantHash:
        writeHash(*static_cast<const QVariantHash*>(value.constData()), depth);
        return;
    case QMetaType::QJsonValue:
        // JSON types are unwrapped at the same depth, since the wrapper itself adds no level to
        // the output. A JSON null comes back as a nullptr variant and is written as null.
        writeValue(value.toJsonValue().toVariant(), depth);
        return;
    case QMetaType::QJsonObject:
        writeValue(value.toJsonObject().toVariantMap(), depth);
        return;
    case QMetaType::QJsonArray:
        writeValue(value.toJsonArray().toVariantList(), depth);
        return;
    case QMetaType::QJsonDocument:
        writeValue(value.toJsonDocument().toVariant(), depth);
        return;
    default:
        break;
    }
    // These types get their ids at run time and so cannot be case labels. QStringList also falls
    // through to here and is written by the isList() branch.
    if (type == QMetaType::fromType<AmfArray>()) {
        writeAmfArray(*static_cast<const AmfArray*>(value.constData()), depth);
        return;
    }
    if (m_registry.isObjectPointer(type)) {
        writeObject(m_registry.toObject(value), depth);
        return;
    }
    if (m_registry.isList(type)) {
        writeTypedList(value, depth);
        return;
    }
    // A QObject class is excluded here, as its instances are written only through a pointer type.
    if (const TypeDescription* d = m_registry.find(type); d && !d->isQObject) {
        writeGadget(*d, value, depth);
        return;
    }
    fail(QStringLiteral("cannot write a value of type %1").arg(QLatin1StringView(type.name())));
}

// Seven bits go into each byte, highest first, with the top bit saying that more follow; a fourth
// byte carries eight full bits, giving 29 in all. 300 becomes 82 2C: 300 >> 7 is 2, the rest is
// 0x2C. Higher bits would be lost, so callers check their ranges first.
void AmfWriter::writeU29(quint32 v) {
    if (v < 0x80) {
        m_out.append(char(v));
    } else if (v < 0x4000) {
        const char b[] = {char((v >> 7) | 0x80), char(v & 0x7F)};
        m_out.append(b, 2);
    } else if (v < 0x200000) {
        const char b[] = {char((v >> 14) | 0x80), char(((v >> 7) & 0x7F) | 0x80), char(v & 0x7F)};
        m_out.append(b, 3);
    } else {
        const char b[] = {char(((v >> 22) & 0x7F) | 0x80), char(((v >> 15) & 0x7F) | 0x80),
                          char(((v >> 8) & 0x7F) | 0x80), char(v & 0xFF)};
        m_out.append(b, 4);
    }
}

void AmfWriter::writeInteger(qint64 value) {
    if (value < amf::kIntegerMin || value > amf::kIntegerMax) {
        writeDouble(double(value));
        return;
    }
    m_out.append(char(amf::Integer));
    // The mask keeps the low 29 bits of the two's complement: -1 becomes 0x1FFFFFFF and goes out
    // as FF FF FF FF.
    writeU29(quint32(value) & amf::kU29Max);
}

void AmfWriter::writeDouble(double value) {
    m_out.append(char(amf::Double));
    char b[8];
    qToBigEndian(std::bit_cast<quint64>(value), b);
    m_out.append(b, 8);
}

// The low bit tells an inline length (1) from a table index (0). If "abc" is the first string, it
// is written as 07 and its three bytes, and later as 00. Text values, keys, class names and member
// names share this one table.
void AmfWriter::writeStringValue(const QString& s) {
    if (s.isEmpty()) {
        writeU29(0x01);  // the empty string is never referenced
        return;
    }
    if (auto it = m_strings.constFind(s); it != m_strings.cend()) {
        writeU29(quint32(*it) << 1);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    // Checked on the UTF-8 size, before the narrowing cast; at the limit of 2^28-1, the shifted
    // length with its flag just fills 29 bits.
    if (quint64(utf8.size()) > amf::kLengthMax)
        fail(QStringLiteral("a string of %1 bytes is too long").arg(utf8.size()));
    writeU29((quint32(utf8.size()) << 1) | 1);
    m_out.append(utf8);
    // size() is evaluated before the insertion, so the first string gets index 0.
    m_strings.insert(s, int(m_strings.size()));
}

void AmfWriter::writeString(const QString& s) {
    if (s.isNull()) {
        m_out.append(char(amf::Null));
        return;
    }
    m_out.append(char(amf::String));
    writeStringValue(s);
}

void AmfWriter::writeDate(const QDateTime& date) {
    m_out.append(char(amf::Date));
    // Dates are never written as references here, yet each takes a slot in the reader's object
    // table. Without this count, later object references would point at the wrong entry.
    ++m_objectCount;
    writeU29(0x01);
    char b[8];
    const double ms = date.isValid() ? double(date.toMSecsSinceEpoch())
                                     : std::numeric_limits<double>::quiet_NaN();
    qToBigEndian(std::bit_cast<quint64>(ms), b);
    m_out.append(b, 8);
}

void AmfWriter::writeBytes(const QByteArray& bytes) {
    if (quint64(bytes.size()) > amf::kLengthMax)
        fail(QStringLiteral("a byte array of %1 bytes is too long").arg(bytes.size()));
    m_out.append(char(amf::ByteArray));
    ++m_objectCount;
    writeU29((quint32(bytes.size()) << 1) | 1);
    m_out.append(bytes);
}

// The slot is taken before any element is written, so an outer array has a lower index than the
// objects inside it. The caller must follow with the associative part, its closing 0x01 and
// exactly denseCount values.
void AmfWriter::beginArray(qsizetype denseCount, int depth) {
    checkDepth(depth + 1);
    if (quint64(denseCount) > amf::kLengthMax)
        fail(QStringLiteral("an array of %1 elements is too long").arg(denseCount));
    m_out.append(char(amf::Array));
    ++m_objectCount;
    writeU29((quint32(denseCount) << 1) | 1);
}

void AmfWriter::writeDenseArray(const QVariantList& list, int depth) {
    beginArray(list.size(), depth);
    writeU29(0x01);  // no associative part
    for (const QVariant& element : list)
        writeValue(element, depth + 1);
}

void AmfWriter::writeAmfArray(const AmfArray& array, int depth) {
    beginArray(array.dense.size(), depth);
    for (const auto& [key, value] : array.associative) {
        // An empty key would encode as 0x01, the same byte that ends the associative part, and the
        // reader would take what follows for dense elements. writeMap() refuses empty names for
        // the same reason.
        if (key.isEmpty())
            fail(QStringLiteral("an associative array key may not be empty"));
        writeStringValue(key);
        writeValue(value, depth + 1);
    }
    writeU29(0x01);
    for (const QVariant& element : array.dense)
        writeValue(element, depth + 1);
}

// Each element becomes a QVariant of its own type, so the records of a QList<Record> come back
// through writeValue() as gadgets.
void AmfWriter::writeTypedList(const QVariant& list, int depth) {
    writeDenseArray(m_registry.listToVariantList(list), depth);
}

// All maps share one nameless dynamic trait entry, numbered from the same counter as the class
// traits. The low bits 01 mark a reference to it: index 1 is written as 05.
void AmfWriter::writeDynamicHeader() {
    if (m_dynamicTraits >= 0) {
        writeU29((quint32(m_dynamicTraits) << 2) | 0x01);
        return;
    }
    writeU29(0x0B);  // inline traits, dynamic, no sealed members
    writeStringValue(QString());
    m_dynamicTraits = m_traitCount++;
}

void AmfWriter::writeMap(const QVariantMap& map, int depth) {
    checkDepth(depth + 1);
    m_out.append(char(amf::Object));
    ++m_objectCount;
    writeDynamicHeader();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.key().isEmpty())
            fail(QStringLiteral("an object member name may not be empty"));
        writeStringValue(it.key());
        writeValue(it.value(), depth + 1);
    }
    writeU29(0x01);
}

void AmfWriter::writeHash(const QVariantHash& hash, int depth) {
    // Sorted, so that equal hashes give equal bytes.
    QVariantMap map;
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        map.insert(it.key(), it.value());
    writeMap(map, depth);
}

// Expects the object marker to be written already. The order of the names fixes the order in which
// the caller must write the values. The returned reference points into the hash and may dangle
// once a nested value adds another class.
const AmfWriter::Traits& AmfWriter::writeTraits(const TypeDescription& type) {
    if (auto it = m_traits.constFind(&type); it != m_traits.cend()) {
        writeU29((quint32(it->index) << 2) | 0x01);
        return *it;
    }
    Traits traits;
    traits.index = m_traitCount++;
    for (const PropertyDescription& p : type.properties)
        if (p.isPersisted())
            traits.members.append(&p);
    // The member count sits above four flag bits: three members give 0x33.
    writeU29((quint32(traits.members.size()) << 4) | 0x03);  // inline, sealed only
    writeStringValue(type.alias);
    for (const PropertyDescription* p : traits.members)
        writeStringValue(QString::fromLatin1(p->name));
    return *m_traits.insert(&type, traits);
}

// Records have no identity, so equal ones are written in full each time, each taking an object
// slot.
void AmfWriter::writeGadget(const TypeDescription& type, const QVariant& gadget, int depth) {
    checkDepth(depth + 1);
    m_out.append(char(amf::Object));
    ++m_objectCount;
    const Traits& traits = writeTraits(type);
    const QList<const PropertyDescription*> members = traits.members;  // the hash may grow
    for (const PropertyDescription* p : members)
        writeValue(m_registry.readStored(gadget, *p), depth + 1);
}

void AmfWriter::writeObject(const std::shared_ptr<QObject>& object, int depth) {
    if (!object) {
        m_out.append(char(amf::Null));
        return;
    }
    // Must come before the lookup in m_objects: an object still being written is already listed
    // there, and a cycle would otherwise go out as a plain back reference.
    if (m_inProgress.contains(object.get()))
        fail(QStringLiteral("the object graph has a cycle through a %1")
                 .arg(QLatin1StringView(object->metaObject()->className())));
    if (auto it = m_objects.constFind(object.get()); it != m_objects.cend()) {
        m_out.append(char(amf::Object));
        writeU29(quint32(*it) << 1);
        return;
    }
    // May return the description of a base class, in which case the object is written under that
    // class with that class's members only.
    const TypeDescription* type = m_registry.findForObject(object.get());
    if (!type)
        fail(QStringLiteral("class %1 is not registered")
                 .arg(QLatin1StringView(object->metaObject()->className())));
    checkDepth(depth + 1);
    m_out.append(char(amf::Object));
    // Entered before the members are written, so that the index precedes those of nested objects.
    m_objects.insert(object.get(), m_objectCount++);
    m_inProgress.insert(object.get());
    const QList<const PropertyDescription*> members = writeTraits(*type).members;
    for (const PropertyDescription* p : members)
        writeValue(m_registry.readStored(object.get(), *p), depth + 1);
    // From here on, meeting the object again is sharing and not a cycle, and yields a reference.
    // After a failure the entry stays until the next write() clears the set.
    m_inProgress.remove(object.get());
}

}  // namespace platform
