/*
 * Decodes AMF 3 bytes into QVariants, or straight into C++ members where the registry knows their
 * types. readValue dispatches on a marker byte and recurses, while one cursor and the tables of
 * strings, objects and traits serve the whole read. References are indexes into those tables, so
 * entries must be added in the order in which the data defines them. Records and lists read
 * directly into a member leave just their position in the object table, and a later reference
 * reads them again from there. Errors are thrown by fail and caught in read.
 */
#include "platform/amf/AmfReader.h"

#include "platform/text/Utf8.h"

#include <QDateTime>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace platform {

namespace {

// The reference tables of the last reader, kept for the next one: a stored lesson fills
// thousands of entries, and memory of that size is returned to the system when freed and
// mapped again at the next read.
struct SpareTables {
    QList<QString> strings;
    std::vector<AmfReaderObjectEntry> objects;
    // True while a reader has the tables. A second reader made on the same thread in that time
    // works with its own empty ones.
    bool held = false;
};

// One set per thread needs no lock, but a reader that took the tables must be destroyed on the
// thread that made it.
thread_local SpareTables spare;

} // namespace

// The view does not own its bytes, so the caller's buffer must outlive the reader.
AmfReader::AmfReader(QByteArrayView data, const TypeRegistry& registry)
    : m_registry(registry), m_data(data) {
    if (!spare.held) {
        spare.held = true;
        m_strings = std::move(spare.strings);
        m_objects = std::move(spare.objects);
        m_ownsSpare = true;
    }
}

AmfReader::~AmfReader() {
    if (!m_ownsSpare)
        return;
    // Clearing releases the texts and values of this read, while the allocated capacity goes back
    // to the spare set.
    m_strings.clear();
    m_objects.clear();
    spare.strings = std::move(m_strings);
    spare.objects = std::move(m_objects);
    spare.held = false;
}

// The value has to fill the data. Bytes left over turn a successful read into an error and empty
// the value: if it takes 8 of 10 bytes, the message names byte 8 and 2 bytes after the value. The
// error pointer may be null.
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

// Each call starts with empty tables, so references cannot reach into a value read by an earlier
// call. The cursor is not reset: a second call continues with the next value in the data.
bool AmfReader::read(QVariant& value) {
    m_strings.clear();
    m_objects.clear();
    // An error thrown during a replay skips the decrement in materialize, so the count must be
    // cleared here.
    m_replay = 0;
    m_traits.clear();
    m_replayTraits.clear();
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

// Throws, so callers need no return after it. The message names the byte at the cursor.
void AmfReader::fail(const QString& message) {
    throw Failure{QStringLiteral("AMF 3 read error at byte %1: %2").arg(m_pos).arg(message)};
}

// Nesting in the data becomes recursion on the C++ stack, so it is bounded. Callers check it for
// inline arrays and objects, after references have been dealt with.
void AmfReader::checkDepth(int depth) {
    if (depth >= kMaxDepth)
        fail(QStringLiteral("values nest deeper than %1 levels").arg(kMaxDepth));
}

quint8 AmfReader::readByte() {
    if (m_pos >= m_data.size())
        fail(QStringLiteral("unexpected end of data"));
    return quint8(m_data[m_pos++]);
}

// Reads one to four bytes, high bits first. The first three give seven bits each and use the top
// bit to say that another follows; a fourth gives all eight, 29 bits in total. The bytes 0x81 0x00
// give (1 << 7) | 0 = 128, and four bytes 0xFF give 0x1FFFFFFF.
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

// The low bit of the header is the inline flag, which the callers have tested, so the rest is the
// length. Header 0x0B means length 5 and fails when 4 bytes are left, before anything of that size
// is allocated.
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
    // With the low bit clear the rest is a table index: header 0x04 refers to string 2.
    if (!(header & 1)) {
        const quint32 index = header >> 1;
        if (index >= quint32(m_strings.size()))
            fail(QStringLiteral("string reference %1 is out of range").arg(index));
        return m_strings[index];
    }
    const quint32 length = readLength(header, "a string");
    // The empty string gets no table entry. Adding one would shift the indexes of all later
    // strings.
    if (length == 0)
        return QStringLiteral("");
    QString s = m_texts.fromUtf8(QByteArrayView(m_data.data() + m_pos, length));
    m_pos += length;
    // In a replay the string is in the table from the first pass, and a second entry would shift
    // later references.
    if (!m_replay)
        m_strings.append(s);
    return s;
}

// The entry is taken before the contents are read, because nested objects must get higher indexes.
// Until it is finished it counts as incomplete, and a reference to it is refused. An index is
// returned because the vector may move its entries as it grows.
int AmfReader::reserveObject() {
    if (m_replay)
        return -1;  // read once already: its entry is there
    m_objects.emplace_back();
    return int(m_objects.size() - 1);
}

void AmfReader::finishObject(int index, const QVariant& value) {
    if (index < 0)
        return;
    m_objects[size_t(index)].value = value;
    m_objects[size_t(index)].complete = true;
}

// Completes an entry without a QVariant: the value exists in its target alone, and the marker's
// position is kept in case a reference asks for it.
void AmfReader::finishInPlace(int index, qsizetype markerAt) {
    if (index < 0)
        return;
    m_objects[size_t(index)].complete = true;
    m_objects[size_t(index)].inPlaceAt = markerAt;
}

// Turns an entry that was read in place into a QVariant by moving the cursor back to its marker
// and reading it the generic way. While m_replay is above zero the string, object and main traits
// tables do not grow, so the numbering stays that of the first pass.
QVariant AmfReader::materialize(int index) {
    // Each value is read again at most once, but a chain of them would nest the reads.
    if (m_replay >= kMaxDepth)
        fail(QStringLiteral("references nest deeper than %1 levels").arg(kMaxDepth));
    const qsizetype back = m_pos;
    m_pos = m_objects[size_t(index)].inPlaceAt;
    ++m_replay;
    QVariant value = readValue(0);
    --m_replay;
    m_pos = back;
    // The outermost replay clears the traits; a nested one must not, since the reads around it
    // still use references into that table.
    if (!m_replay)
        m_replayTraits.clear();
    // The value is kept and the position dropped, so the next reference to this entry takes the
    // stored value without another read.
    m_objects[size_t(index)].value = value;
    m_objects[size_t(index)].inPlaceAt = -1;
    return value;
}

QVariant AmfReader::objectReference(quint32 header) {
    const quint32 index = header >> 1;
    if (index >= quint32(m_objects.size()))
        fail(QStringLiteral("object reference %1 is out of range").arg(index));
    if (!m_objects[index].complete)
        fail(QStringLiteral("object reference %1 points into itself; cycles are not supported")
                 .arg(index));
    if (m_objects[index].inPlaceAt >= 0)
        return materialize(int(index));
    return m_objects[index].value;
}

QVariant AmfReader::readValue(int depth) {
    const quint8 marker = readByte();
    switch (marker) {
    case amf::Undefined:
        return QVariant();
    case amf::Null:
        // Null becomes a valid QVariant holding nullptr, unlike Undefined, which gives an invalid
        // one. Code that tests isValid() sees the difference.
        return QVariant::fromValue(nullptr);
    case amf::False:
        return false;
    case amf::True:
        return true;
    case amf::Integer: {
        const quint32 u = readU29();
        // Bit 28 is the sign of the 29-bit number, so 2^29 is subtracted when it is set:
        // 0x1FFFFFFF becomes 536870911 - 536870912 = -1.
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
        // Steps back so that the error names the marker's own byte and not the one after it.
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
    // A time that is not finite or out of range gives an invalid date and no error. The test must
    // come before the cast, because converting a double that qint64 cannot hold is undefined.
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
    // Nothing nested can claim an index here, so the entry may be taken after the bytes are read.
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
    // Named elements come before the dense ones and end with an empty name.
    for (;;) {
        QString key = readString();
        if (key.isEmpty())
            break;
        QVariant value = readValue(depth + 1);
        array.associative.append({std::move(key), std::move(value)});
    }
    // The names and their values have used up bytes since the first check, so the count is
    // compared with what is left before memory is reserved for it.
    readLength(header, "an array");
    array.dense.reserve(count);
    for (quint32 i = 0; i < count; ++i)
        array.dense.append(readValue(depth + 1));
    // Without named elements the result is the plain list, so receivers meet an AmfArray just when
    // there are names to keep.
    const QVariant result =
        array.associative.isEmpty() ? QVariant(array.dense) : QVariant::fromValue(array);
    finishObject(index, result);
    return result;
}

// Bit 1 of the header says that the traits are inline, bit 2 externalizable, bit 3 dynamic, and
// the rest counts the sealed names. Header 0x2B is binary 101011: an inline object with inline
// traits, dynamic, with 2 names.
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
    // Each name takes at least one byte, so a count larger than the rest of the data is refused
    // before the lists reserve room for it.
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
        // The plan is made once per traits and reused by the objects that share them. An unknown
        // or not persisted name gets a plan without a property.
        traits.members.append(memberPlan(p && p->isPersisted() ? p : nullptr));
    }
    // In a replay these traits already stand in m_traits, and a second copy there would shift the
    // indexes. A deque is needed because callers hold the returned reference while nested reads
    // append more traits.
    std::deque<Traits>& table = m_replay ? m_replayTraits : m_traits;
    table.push_back(std::move(traits));
    return table.back();
}

// Chooses how a member will be read: a plain type written directly, a record or list built in
// place, or, with none of these set, a generic read converted by the registry.
AmfReader::MemberPlan AmfReader::memberPlan(const PropertyDescription* p) const {
    MemberPlan m;
    m.property = p;
    if (!p)
        return m;
    switch (p->type.id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        m.plainType = p->type.id();
        return m;
    default:
        break;
    }
    // QObject classes get no in-place plan, since a QObject cannot be copied or assigned as a
    // value.
    if (const TypeDescription* d = m_registry.find(p->type); d && !d->isQObject) {
        m.record = d;
    } else if (const TypeRegistry::ListOps* ops = m_registry.listOps(p->type)) {
        if (const TypeDescription* e = m_registry.find(ops->elementType); e && !e->isQObject) {
            m.list = ops;
            m.element = e;
        } else if (ops->elementType == QMetaType::fromType<QString>()) {
            m.list = ops;
            m.texts = ops;
        }
    }
    return m;
}

// Serves classes without a registered type. Sealed values come first, in the order of the names in
// the traits; dynamic traits then add pairs of name and value up to an empty name.
template <typename Assign>
void AmfReader::readMembers(const Traits& traits, int depth, Assign&& assign) {
    for (qsizetype i = 0; i < traits.names.size(); ++i)
        assign(traits.names[i], readValue(depth + 1));
    if (!traits.dynamic)
        return;
    for (;;) {
        const QString name = readString();
        if (name.isEmpty())
            return;
        assign(name, readValue(depth + 1));
    }
}

void AmfReader::readMembersInto(const Traits& traits, int depth, void* target) {
    // Belongs to one object and records which members were already written, so that a record
    // member arriving twice does not keep parts of its first value.
    Written written;
    for (qsizetype i = 0; i < traits.members.size(); ++i)
        readMemberInto(traits.members[i], depth, target, written);
    if (!traits.dynamic)
        return;
    for (;;) {
        const QString name = readString();
        if (name.isEmpty())
            return;
        // A dynamic name may still be a declared member of the class, so it is looked up and
        // planned here one by one.
        const PropertyDescription* p = traits.type ? traits.type->property(QStringView(name)) : nullptr;
        readMemberInto(memberPlan(p && p->isPersisted() ? p : nullptr), depth, target, written);
    }
}

void AmfReader::readMemberInto(const MemberPlan& member, int depth, void* target, Written& written) {
    const PropertyDescription* p = member.property;
    if (!p) {
        // The value has to be read even though it is dropped: this moves the cursor past it and
        // enters its strings, objects and traits in the tables that later references count on.
        readValue(depth + 1);
        return;
    }
    // target is default-made: a member not read before holds what its constructor made, unless a
    // setter ran (it may change more than its own member).
    const quint64 bit = quint64(1) << (p->index & 63);  // a clash of indices only costs a reset
    // Worked out before this member is recorded below, or it would be false each time. Indexes 3
    // and 67 share bit 3, so the later of the two does not count as first.
    const bool first = !(written.members & bit) && !written.setters;
    written.members |= bit;
    written.setters = written.setters || p->storedMemberOffset < 0;
    // A value that does not fit its member leaves the default in place.
    const quint8 marker = m_pos < m_data.size() ? quint8(m_data[m_pos]) : 0xFF;
    if (member.plainType != QMetaType::UnknownType && readPlainInto(*p, member.plainType, target))
        return;
    if (member.record && marker == amf::Object && p->storedMemberOffset >= 0) {
        // Writing it is assigning the member: read the record into the member itself.
        ++m_pos;
        QVariant other;
        // The member is rebuilt first if it may hold anything but the record's own default: an
        // earlier value, the effect of a setter, or a start value given by its owner.
        const bool reset = !first || !p->memberStartsDefault;
        if (!readRecordInto(*member.record, p->storedMember(target), depth + 1, other, reset) && other.isValid())
            m_registry.restoreGadgetProperty(target, *p, other);
        return;
    }
    if ((member.record && marker == amf::Object) || (member.list && marker == amf::Array)) {
        ++m_pos;
        // Lists, and records without direct storage, are built aside and written when complete. A
        // list that does not fit is thrown away, and the member keeps what it had.
        ScratchValue value(p->type);
        QVariant other;
        const bool inPlace = member.record ? readRecordInto(*member.record, value.data(), depth + 1, other)
                                           : readListInto(member, value.data(), depth + 1, other);
        if (inPlace)
            p->writeStored(target, value.data());
        else if (other.isValid())
            m_registry.restoreGadgetProperty(target, *p, other);
        return;
    }
    m_registry.restoreGadgetProperty(target, *p, readValue(depth + 1));
}

// Expects the marker to be consumed already, hence the step back of one for the replay position.
// True means that dst holds the record. False means that dst was not touched and that other has
// the value, from a reference or an object of another class.
bool AmfReader::readRecordInto(const TypeDescription& record, void* dst, int depth, QVariant& other, bool fresh) {
    const qsizetype markerAt = m_pos - 1;
    const quint32 header = readU29();
    if (!(header & 1)) {
        other = objectReference(header);
        return false;
    }
    checkDepth(depth);
    const Traits& traits = readTraits(header);
    // This test must come before reserveObject, because readObjectBody takes its own entry and a
    // second one would shift the indexes.
    if (traits.type != &record) {
        other = readObjectBody(traits, depth);
        return false;
    }
    const int index = reserveObject();
    if (fresh) {
        // Destroyed and rebuilt without a read in between, so dst is a live object again before a
        // read error can be thrown.
        record.metaType.destruct(dst);
        record.metaType.construct(dst);
    }
    readMembersInto(traits, depth, dst);
    finishInPlace(index, markerAt);
    return true;
}

// False has two meanings for the caller: with a valid other, that value still has to be converted;
// with an invalid one, an element did not fit and nothing is written.
bool AmfReader::readListInto(const MemberPlan& member, void* dst, int depth, QVariant& other) {
    const qsizetype markerAt = m_pos - 1;
    const quint32 header = readU29();
    if (!(header & 1)) {
        other = objectReference(header);
        return false;
    }
    checkDepth(depth);
    const quint32 count = readLength(header, "an array");
    const int index = reserveObject();
    QString key = readString();
    if (!key.isEmpty()) {
        // Names and values: no list of records takes that.
        AmfArray array;
        do {
            QVariant value = readValue(depth + 1);
            array.associative.append({std::move(key), std::move(value)});
            key = readString();
        } while (!key.isEmpty());
        readLength(header, "an array");
        for (quint32 i = 0; i < count; ++i)
            array.dense.append(readValue(depth + 1));
        other = QVariant::fromValue(array);
        finishObject(index, other);
        return false;
    }
    // The count is checked again because the empty name took a byte, and the list reserves room
    // for it next.
    readLength(header, "an array");
    const TypeRegistry::ListOps& ops = *member.list;
    ops.reserve(dst, count);
    // A misfit does not end the loop: the remaining elements must still be read to bring the
    // cursor to the end of the list and keep the tables in step.
    bool fits = true;
    for (quint32 i = 0; i < count; ++i) {
        QVariant element;
        if (member.texts && m_pos < m_data.size() && quint8(m_data[m_pos]) == amf::String) {
            ++m_pos;
            *static_cast<QString*>(ops.appendDefault(dst)) = readString();
            continue;
        }
        if (member.element && m_pos < m_data.size() && quint8(m_data[m_pos]) == amf::Object) {
            ++m_pos;
            // The slot stays valid while the record is read, since this loop appends to the list
            // again only on its next turn.
            void* slot = ops.appendDefault(dst);
            if (readRecordInto(*member.element, slot, depth + 1, element))
                continue;
            // The object was a reference or of another class. If it converts, a copy replaces the
            // default element in the slot.
            const QVariant converted = m_registry.convertTo(ops.elementType, element);
            if (converted.isValid()) {
                ops.elementType.destruct(slot);
                ops.elementType.construct(slot, converted.constData());
            } else {
                fits = false;
            }
            continue;
        }
        element = readValue(depth + 1);
        const QVariant converted = m_registry.convertTo(ops.elementType, element);
        if (converted.isValid())
            ops.append(dst, converted);
        else
            fits = false;
    }
    // The entry is completed even when an element did not fit, so a later reference can still read
    // the array the generic way.
    finishInPlace(index, markerAt);
    return fits;  // one element that does not fit leaves the member as it was
}

// True means that the value was written and the cursor stands after it. False leaves the cursor on
// the marker, so the caller can read the same value by another road.
bool AmfReader::readPlainInto(const PropertyDescription& p, int type, void* target) {
    // The cast writes through a pointer to the argument's own type, so each call must pass exactly
    // the C++ type of the member, such as qint32 for Int.
    const auto put = [&](auto value) {
        if (p.storedMemberOffset >= 0)
            *static_cast<decltype(value)*>(p.storedMember(target)) = std::move(value);
        else
            p.writeStored(target, &value);
        return true;
    };
    if (m_pos >= m_data.size())
        return false;  // the generic road reports the end of the data
    const quint8 marker = quint8(m_data[m_pos]);
    switch (marker) {
    case amf::Null:
    case amf::Undefined:
        // No value: the type's empty one, as a conversion of the null would give.
        ++m_pos;
        switch (type) {
        case QMetaType::QString: return put(QString());
        case QMetaType::Bool: return put(false);
        case QMetaType::Int: return put(qint32(0));
        case QMetaType::UInt: return put(quint32(0));
        case QMetaType::LongLong: return put(qint64(0));
        case QMetaType::ULongLong: return put(quint64(0));
        case QMetaType::Double: return put(0.0);
        default:
            --m_pos;
            return false;
        }
    case amf::String:
        if (type != QMetaType::QString)
            return false;
        ++m_pos;
        return put(readString());
    case amf::True:
    case amf::False:
        if (type != QMetaType::Bool)
            return false;
        ++m_pos;
        return put(marker == amf::True);
    case amf::Integer: {
        // The casts are the conversions a QVariant of the int read would make.
        const qsizetype start = m_pos++;
        const quint32 u = readU29();
        const qint32 v = (u & 0x10000000) ? qint32(u) - (1 << 29) : qint32(u);
        switch (type) {
        case QMetaType::Int: return put(v);
        case QMetaType::UInt: return put(quint32(v));
        case QMetaType::LongLong: return put(qint64(v));
        // The sign is extended to 64 bits, so -1 becomes 18446744073709551615, while the UInt case
        // above gives 4294967295.
        case QMetaType::ULongLong: return put(quint64(qint64(v)));
        case QMetaType::Double: return put(double(v));
        default:
            m_pos = start;
            return false;
        }
    }
    case amf::Double:
        // A double meant for an integer member is left to the registry's conversion and not cut
        // here.
        if (type != QMetaType::Double)
            return false;
        ++m_pos;
        return put(readDoubleBits());
    default:
        return false;
    }
}

QVariant AmfReader::readObject(int depth) {
    const quint32 header = readU29();
    if (!(header & 1))
        return objectReference(header);
    checkDepth(depth);
    return readObjectBody(readTraits(header), depth);
}

// The traits are read before this call and the entry is taken before the members, which gives the
// object a lower index than anything nested in it.
QVariant AmfReader::readObjectBody(const Traits& traits, int depth) {
    const int index = reserveObject();
    QVariant result;
    if (traits.type && !traits.type->isQObject) {
        result = m_registry.createGadget(*traits.type);
        readMembersInto(traits, depth, result.data());
    } else if (traits.type) {
        std::shared_ptr<QObject> object = m_registry.createObject(*traits.type);
        // The registry may return no object; going on would write members through a null pointer.
        if (!object)
            fail(QStringLiteral("cannot make an instance of %1").arg(traits.type->fullName));
        readMembersInto(traits, depth, static_cast<void*>(object.get()));
        // The variant holds a shared pointer, so later references to this entry give the same
        // instance.
        result = QVariant::fromValue(std::move(object));
    } else {
        QVariantMap map;
        // A name that comes twice keeps its later value, because insert replaces the earlier one.
        readMembers(traits, depth, [&](const QString& name, const QVariant& v) {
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
