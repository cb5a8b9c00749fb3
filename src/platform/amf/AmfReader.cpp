#include "platform/amf/AmfReader.h"

#include "platform/text/Utf8.h"

#include <QDateTime>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace platform {

AmfReader::AmfReader(QByteArrayView data, const TypeRegistry& registry)
    : m_registry(registry), m_data(data) {}

bool AmfReader::decode(QByteArrayView data, QVariant& value, QString* error,
                       const TypeRegistry& registry) {
    AmfReader reader(data, registry);
    bool ok = reader.read(value);
    QString message = reader.errorString();
    if (ok && !reader.atEnd()) {
        ok = false;
        value = QVariant();
        message = QStringLiteral("AMF 3 read error at byte %1: %2 bytes after the value")
                      .arg(reader.position())
                      .arg(data.size() - reader.position());
    }
    if (error)
        *error = message;
    return ok;
}

bool AmfReader::read(QVariant& value) {
    m_strings.clear();
    m_objects.clear();
    m_complete.clear();
    m_traits.clear();
    m_error.clear();
    try {
        value = readValue(0);
    } catch (const Failure& f) {
        m_error = f.message;
        value = QVariant();
        return false;
    }
    return true;
}

void AmfReader::fail(const QString& message) {
    throw Failure{QStringLiteral("AMF 3 read error at byte %1: %2").arg(m_pos).arg(message)};
}

void AmfReader::checkDepth(int depth) {
    if (depth >= kMaxDepth)
        fail(QStringLiteral("values nest deeper than %1 levels").arg(kMaxDepth));
}

quint8 AmfReader::readByte() {
    if (m_pos >= m_data.size())
        fail(QStringLiteral("unexpected end of data"));
    return quint8(m_data[m_pos++]);
}

quint32 AmfReader::readU29() {
    quint32 v = 0;
    for (int i = 0; i < 3; ++i) {
        const quint8 b = readByte();
        if (!(b & 0x80))
            return (v << 7) | b;
        v = (v << 7) | (b & 0x7F);
    }
    return (v << 8) | readByte();
}

double AmfReader::readDoubleBits() {
    if (m_data.size() - m_pos < 8)
        fail(QStringLiteral("unexpected end of data"));
    const quint64 bits = qFromBigEndian<quint64>(m_data.data() + m_pos);
    m_pos += 8;
    return std::bit_cast<double>(bits);
}

quint32 AmfReader::readLength(quint32 header, const char* what) {
    const quint32 length = header >> 1;
    if (qsizetype(length) > m_data.size() - m_pos)
        fail(QStringLiteral("%1 of length %2 runs past the end of the data")
                 .arg(QLatin1StringView(what))
                 .arg(length));
    return length;
}

QString AmfReader::readString() {
    const quint32 header = readU29();
    if (!(header & 1)) {
        const quint32 index = header >> 1;
        if (index >= quint32(m_strings.size()))
            fail(QStringLiteral("string reference %1 is out of range").arg(index));
        return m_strings[index];
    }
    const quint32 length = readLength(header, "a string");
    if (length == 0)
        return QStringLiteral("");
    QString s = textFromUtf8(QByteArrayView(m_data.data() + m_pos, length));
    m_pos += length;
    m_strings.append(s);
    return s;
}

int AmfReader::reserveObject() {
    m_objects.append(QVariant());
    m_complete.append(false);
    return int(m_objects.size() - 1);
}

void AmfReader::finishObject(int index, const QVariant& value) {
    m_objects[index] = value;
    m_complete[index] = true;
}

QVariant AmfReader::objectReference(quint32 header) {
    const quint32 index = header >> 1;
    if (index >= quint32(m_objects.size()))
        fail(QStringLiteral("object reference %1 is out of range").arg(index));
    if (!m_complete[index])
        fail(QStringLiteral("object reference %1 points into itself; cycles are not supported")
                 .arg(index));
    return m_objects[index];
}

QVariant AmfReader::readValue(int depth) {
    const quint8 marker = readByte();
    switch (marker) {
    case amf::Undefined:
        return QVariant();
    case amf::Null:
        return QVariant::fromValue(nullptr);
    case amf::False:
        return false;
    case amf::True:
        return true;
    case amf::Integer: {
        const quint32 u = readU29();
        return (u & 0x10000000) ? qint32(u) - (1 << 29) : qint32(u);
    }
    case amf::Double:
        return readDoubleBits();
    case amf::String:
        return readString();
    case amf::Date:
        return readDate(readU29());
    case amf::Array:
        return readArray(depth);
    case amf::Object:
        return readObject(depth);
    case amf::ByteArray:
        return readByteArray(readU29());
    case amf::XmlDocument:
    case amf::Xml:
        --m_pos;
        fail(QStringLiteral("XML values are not supported"));
    case amf::VectorInt:
    case amf::VectorUint:
    case amf::VectorDouble:
    case amf::VectorObject:
        --m_pos;
        fail(QStringLiteral("vectors are not supported"));
    case amf::Dictionary:
        --m_pos;
        fail(QStringLiteral("dictionaries are not supported"));
    default:
        --m_pos;
        fail(QStringLiteral("unknown marker 0x%1").arg(marker, 2, 16, QLatin1Char('0')));
    }
}

QVariant AmfReader::readDate(quint32 header) {
    if (!(header & 1))
        return objectReference(header);
    const int index = reserveObject();
    const double ms = readDoubleBits();
    QDateTime date;
    if (std::isfinite(ms) && std::fabs(ms) <= amf::kDateRangeMs)
        date = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
    finishObject(index, date);
    return date;
}

QVariant AmfReader::readByteArray(quint32 header) {
    if (!(header & 1))
        return objectReference(header);
    const quint32 length = readLength(header, "a byte array");
    QByteArray bytes(m_data.data() + m_pos, length);
    m_pos += length;
    finishObject(reserveObject(), bytes);
    return bytes;
}

QVariant AmfReader::readArray(int depth) {
    const quint32 header = readU29();
    if (!(header & 1))
        return objectReference(header);
    checkDepth(depth);
    // Every element takes at least one byte, so the count can be checked before anything grows.
    const quint32 count = readLength(header, "an array");
    const int index = reserveObject();
    AmfArray array;
    for (;;) {
        QString key = readString();
        if (key.isEmpty())
            break;
        QVariant value = readValue(depth + 1);
        array.associative.append({std::move(key), std::move(value)});
    }
    readLength(header, "an array");
    array.dense.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        array.dense.append(readValue(depth + 1));
    const QVariant result =
        array.associative.isEmpty() ? QVariant(array.dense) : QVariant::fromValue(array);
    finishObject(index, result);
    return result;
}

const AmfReader::Traits& AmfReader::readTraits(quint32 header) {
    if (!(header & 2)) {
        const quint32 index = header >> 2;
        if (index >= m_traits.size())
            fail(QStringLiteral("traits reference %1 is out of range").arg(index));
        return m_traits[index];
    }
    if (header & 4)
        fail(QStringLiteral("externalizable objects are not supported"));
    Traits traits;
    traits.dynamic = header & 8;
    const quint32 count = header >> 4;
    if (qsizetype(count) > m_data.size() - m_pos)
        fail(QStringLiteral("%1 member names run past the end of the data").arg(count));
    traits.className = readString();
    traits.type = m_registry.findByAlias(traits.className);
    traits.names.reserve(count);
    traits.members.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        traits.names.append(readString());
        const PropertyDescription* p =
            traits.type ? traits.type->property(QStringView(traits.names.last())) : nullptr;
        traits.members.append(p && p->isPersisted() ? p : nullptr);
    }
    m_traits.push_back(std::move(traits));
    return m_traits.back();
}

template <typename Assign>
void AmfReader::readMembers(const Traits& traits, int depth, Assign&& assign) {
    for (qsizetype i = 0; i < traits.names.size(); ++i)
        assign(traits.members[i], traits.names[i], readValue(depth + 1));
    if (!traits.dynamic)
        return;
    for (;;) {
        const QString name = readString();
        if (name.isEmpty())
            return;
        const PropertyDescription* p = traits.type ? traits.type->property(QStringView(name)) : nullptr;
        assign(p && p->isPersisted() ? p : nullptr, name, readValue(depth + 1));
    }
}

QVariant AmfReader::readObject(int depth) {
    const quint32 header = readU29();
    if (!(header & 1))
        return objectReference(header);
    checkDepth(depth);
    const Traits& traits = readTraits(header);
    const int index = reserveObject();
    QVariant result;
    if (traits.type && !traits.type->isQObject) {
        result = m_registry.createGadget(*traits.type);
        void* gadget = result.data();
        readMembers(traits, depth, [&](const PropertyDescription* p, const QString&, const QVariant& v) {
            // A value that does not fit its member leaves the default in place.
            if (p)
                m_registry.restoreGadgetProperty(gadget, *p, v);
        });
    } else if (traits.type) {
        std::shared_ptr<QObject> object = m_registry.createObject(*traits.type);
        if (!object)
            fail(QStringLiteral("cannot make an instance of %1").arg(traits.type->fullName));
        readMembers(traits, depth, [&](const PropertyDescription* p, const QString&, const QVariant& v) {
            if (p)
                m_registry.restoreProperty(object.get(), *p, v);
        });
        result = QVariant::fromValue(std::move(object));
    } else {
        QVariantMap map;
        readMembers(traits, depth, [&](const PropertyDescription*, const QString& name, const QVariant& v) {
            // Only a sealed member can have the empty name; no map key can stand for it in AMF.
            if (!name.isEmpty())
                map.insert(name, v);
        });
        result = map;
    }
    finishObject(index, result);
    return result;
}

}  // namespace platform
