#include "platform/reflect/ClassPlan.h"

#include "platform/reflect/Secret.h"

#include <QHash>
#include <QLoggingCategory>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <deque>

namespace platform {

Q_LOGGING_CATEGORY(lcClassPlan, "platform.reflect.ClassPlan")

namespace {

// Both overloads give the sign of a against b: negative when a sorts first.
int compareName(const QByteArray& a, QByteArrayView b) { return QByteArrayView(a).compare(b); }

int compareName(const QByteArray& a, QStringView b) {
    // Property names are ASCII, so Latin-1 and UTF-16 order agree with byte order.
    return -b.compare(QLatin1StringView(a));
}

template <typename Key>
const PropertyDescription* findProperty(const QList<PropertyDescription>& properties,
                                        const QList<int>& sortedByName, Key name) {
    // The last of equal names is the most derived declaration.
    auto it = std::upper_bound(sortedByName.begin(), sortedByName.end(), name, [&](Key key, int index) {
        // Finds the first name greater than the key, one past the last equal one. With a, b, b, c
        // and the key b that is position 3, so the entry before it is the later b.
        return compareName(properties[index].name, key) > 0;
    });
    // At begin() no name is less than or equal to the key, so there is no entry before it to look
    // at.
    if (it == sortedByName.begin() || compareName(properties[*(it - 1)].name, name) != 0)
        return nullptr;
    return &properties[*(it - 1)];
}

bool isQObjectClass(const QMetaObject& meta) {
    for (const QMetaObject* m = &meta; m; m = m->superClass())
        if (m == &QObject::staticMetaObject)
            return true;
    return false;
}

} // namespace

ClassPlan::ClassPlan(const QMetaObject& metaObject)
    : m_metaObject(&metaObject), m_isQObject(isQObjectClass(metaObject)) {
    const auto accessOf = [this](const QMetaProperty& p) {
        PropertyDescription::Access a;
        a.owner = p.enclosingMetaObject();
        // static_metacall counts from the declaring class's own first property: index 7 in a class
        // whose bases have 5 properties is number 2 there.
        a.relativeIndex = p.relativePropertyIndex();
        a.property = p;
        a.isQObject = m_isQObject;
        a.isText = p.metaType() == QMetaType::fromType<QString>();
        return a;
    };
    const int first = m_isQObject ? QObject::staticMetaObject.propertyCount() : 0;
    for (int i = first; i < metaObject.propertyCount(); ++i) {
        const QMetaProperty p = metaObject.property(i);
        PropertyDescription prop;
        prop.name = p.name();
        prop.type = p.metaType();
        prop.writable = p.isWritable();
        prop.readable = p.isReadable();
        prop.stored = p.isStored();
        prop.secret = isSecretName(QByteArrayView(prop.name));
        // The meta-object's index, not the position in m_properties: for a QObject class the two
        // differ by the QObject properties skipped above.
        prop.index = i;
        prop.metaProperty = p;
        prop.storeProperty = p;
        prop.m_access = accessOf(p);
        prop.m_storeAccess = prop.m_access;
        m_properties.append(prop);
    }
    for (int i = 0; i < metaObject.classInfoCount(); ++i) {
        const QMetaClassInfo info = metaObject.classInfo(i);
        const QByteArrayView key(info.name());
        if (!key.startsWith("store:"))
            continue;
        const int standIn = metaObject.indexOfProperty(info.value());
        auto member = std::find_if(m_properties.begin(), m_properties.end(), [&](const PropertyDescription& p) {
            return QByteArrayView(p.name) == key.sliced(6);
        });
        if (member == m_properties.end() || standIn < 0 || metaObject.property(standIn).metaType() != member->type) {
            qCWarning(lcClassPlan) << "class" << metaObject.className()
                                   << "names a stand-in that does not fit:" << info.name();
            continue;
        }
        member->storeProperty = metaObject.property(standIn);
        member->m_storeAccess = accessOf(member->storeProperty);
    }
    m_sortedByName.resize(m_properties.size());
    for (int i = 0; i < m_properties.size(); ++i)
        m_sortedByName[i] = i;
    // Stable, so equal names stay in declaration order with the base class first; findProperty
    // relies on that when it takes the last one.
    std::stable_sort(m_sortedByName.begin(), m_sortedByName.end(),
                     [&](int a, int b) { return m_properties[a].name < m_properties[b].name; });
}

const ClassPlan& ClassPlan::of(const QMetaObject& metaObject) {
    static std::deque<ClassPlan> plans;  // stable addresses
    static QHash<const QMetaObject*, const ClassPlan*> byMetaObject;
    if (const ClassPlan* known = byMetaObject.value(&metaObject))
        return *known;
    ClassPlan& plan = plans.emplace_back(metaObject);
    // Entered before findMembers(), so that a class met again while its members are probed finds
    // this plan instead of starting another.
    byMetaObject.insert(&metaObject, &plan);
    plan.findMembers();  // may make the plans of member records
    return plan;
}

namespace {

// Zeroed, aligned memory for one value of a type, destroyed with it.
class ProbeValue {
public:
    explicit ProbeValue(QMetaType type) : m_type(type) {
        const size_t align = std::max<size_t>(size_t(type.alignOf()), 1);
        m_memory = std::make_unique<char[]>(size_t(type.sizeOf()) + align);
        // Construction may leave padding alone; zeroing it first keeps it from showing up as a
        // difference when two values are compared byte by byte.
        std::memset(m_memory.get(), 0, size_t(type.sizeOf()) + align);
        const auto at = reinterpret_cast<quintptr>(m_memory.get());
        // Moves up to the next aligned address: with an alignment of 8, an address 3 past a
        // multiple moves by 5, one on a multiple by 0. The extra align bytes allocated leave room
        // for it.
        m_data = m_memory.get() + (align - at % align) % align;
        m_made = type.construct(m_data) != nullptr;  // a type without a default constructor is not
    }
    ~ProbeValue() {
        if (m_made)
            m_type.destruct(m_data);
    }
    bool made() const { return m_made; }
    ProbeValue(const ProbeValue&) = delete;
    ProbeValue& operator=(const ProbeValue&) = delete;
    char* data() const { return m_data; }
    qsizetype size() const { return m_type.sizeOf(); }

private:
    QMetaType m_type;
    std::unique_ptr<char[]> m_memory;
    char* m_data;
    bool m_made = false;
};

// A value of the type whose bytes tell it from any other value written (texts and records hold
// a text of their own, at a known place for records); false for other types.
bool makeDistinct(QMetaType type, int which, void* value) {
    static const QString kTexts[2] = {QStringLiteral(" Probe &amp; <a/> one "), QStringLiteral(" Probe &amp; <b/> two ")};
    switch (type.id()) {
    case QMetaType::QString: *static_cast<QString*>(value) = kTexts[which]; return true;
    case QMetaType::Int: *static_cast<qint32*>(value) = 0x35A1C3E5 + which; return true;
    case QMetaType::UInt: *static_cast<quint32*>(value) = 0x95A1C3E5u + quint32(which); return true;
    case QMetaType::LongLong: *static_cast<qint64*>(value) = 0x35A1C3E5F00Dll + which; return true;
    case QMetaType::Double: *static_cast<double*>(value) = 1234.5678 + which; return true;
    case QMetaType::Bool: *static_cast<bool*>(value) = which == 0; return true;  // see findMembers
    default: break;
    }
    if (!(type.flags() & QMetaType::IsGadget) || !type.metaObject())
        return false;
    for (const PropertyDescription& p : ClassPlan::of(*type.metaObject()).properties())
        if (p.memberOffset >= 0 && p.type.id() == QMetaType::QString) {
            *static_cast<QString*>(p.member(value)) = kTexts[which];
            return true;
        }
    return false;
}

} // namespace

void ClassPlan::findMembers() {
    const QMetaType owner = m_metaObject->metaType();
    if (m_isQObject || !owner.isValid() || !(owner.flags() & QMetaType::IsGadget))
        return;
    for (PropertyDescription& p : m_properties) {
        const PropertyDescription::Access& a = p.m_access;
        const auto call = a.owner ? a.owner->d.static_metacall : nullptr;
        // A WRITE function named set<Name> may do more than store: only the others are probed.
        if (!call || !p.writable || !p.readable || p.metaProperty.hasStdCppSet() || !p.type.isValid())
            continue;
        const auto metacall = [&](void* object, QMetaObject::Call c, void* value) {
            int status = -1;
            int flags = 0;
            void* argv[] = {value, nullptr, &status, &flags};
            call(static_cast<QObject*>(object), c, a.relativeIndex, argv);
        };
        const ProbeValue before(owner);
        const ProbeValue object(owner);
        const qsizetype size = p.type.sizeOf();
        const qsizetype align = std::max<qsizetype>(p.type.alignOf(), 1);
        qsizetype offset = -1;
        bool fits = true;
        for (int which = 0; which < 2 && fits; ++which) {
            const ProbeValue value(p.type);
            if (!before.made() || !object.made() || !value.made() || !makeDistinct(p.type, which, value.data())) {
                fits = false;
                break;
            }
            metacall(object.data(), QMetaObject::WriteProperty, value.data());
            // The written value must stand, as it is, at one place, and nothing else change.
            qsizetype lo = -1;
            qsizetype hi = -1;
            for (qsizetype i = 0; i < object.size(); ++i)
                if (object.data()[i] != before.data()[i]) {
                    if (lo < 0)
                        lo = i;
                    hi = i;
                }
            if (which == 1 && p.type.id() == QMetaType::Bool) {
                // A Boolean has one value beside the one a new record holds: writing that back
                // must leave the record as it was made, and read back.
                const ProbeValue read(p.type);
                metacall(object.data(), QMetaObject::ReadProperty, read.data());
                fits = lo < 0 && std::memcmp(read.data(), value.data(), size_t(size)) == 0;
                break;
            }
            if (lo < 0) {
                fits = false;
                break;
            }
            if (which == 0) {
                for (qsizetype at = std::max<qsizetype>(0, hi - size + 1); at <= lo && offset < 0; ++at)
                    if (at % align == 0 && at + size <= object.size() &&
                        std::memcmp(object.data() + at, value.data(), size_t(size)) == 0)
                        offset = at;
            }
            fits = offset >= 0 && lo >= offset && hi < offset + size &&
                   std::memcmp(object.data() + offset, value.data(), size_t(size)) == 0;
            if (fits) {
                // And read back as it was written.
                const ProbeValue read(p.type);
                metacall(object.data(), QMetaObject::ReadProperty, read.data());  // made, as value was
                fits = std::memcmp(read.data(), value.data(), size_t(size)) == 0;
            }
        }
        if (fits) {
            p.memberOffset = offset;
            if (p.storeProperty.propertyIndex() == p.metaProperty.propertyIndex())
                p.storedMemberOffset = offset;
            if ((p.type.flags() & QMetaType::IsGadget) && p.type.isEqualityComparable()) {
                const ProbeValue fresh(p.type);
                p.memberStartsDefault = fresh.made() && p.type.equals(before.data() + offset, fresh.data());
            }
        }
    }
}

const PropertyDescription* ClassPlan::property(QByteArrayView name) const {
    return findProperty(m_properties, m_sortedByName, name);
}

const PropertyDescription* ClassPlan::property(QStringView name) const {
    return findProperty(m_properties, m_sortedByName, name);
}

void PropertyDescription::write(const Access& a, void* object, void* value) {
    const auto call = a.owner ? a.owner->d.static_metacall : nullptr;
    const auto writeOnce = [&](void* v) {
        if (call) {
            int status = -1;
            int flags = 0;
            void* argv[] = {v, nullptr, &status, &flags};
            call(static_cast<QObject*>(object), QMetaObject::WriteProperty, a.relativeIndex, argv);
        } else if (a.isQObject) {
            a.property.write(static_cast<QObject*>(object), QVariant(a.property.metaType(), v));
        } else {
            a.property.writeOnGadget(object, QVariant(a.property.metaType(), v));
        }
    };
    writeOnce(value);
    if (!a.isText)
        return;
    const QString& text = *static_cast<const QString*>(value);
    // The rest matters for empty texts alone. Example: the member holds "" and a null text is
    // written. The two compare equal, the assignment is skipped, and reading back gives a text
    // that is not null. A blank goes in between, after which the null one is taken. The property's
    // setter therefore runs three times in that case.
    if (!text.isEmpty())
        return;
    QString now;
    read(a, object, &now);
    if (now.isNull() == text.isNull())
        return;
    // A member that compares before it assigns kept the other empty text: make it differ first.
    QString other(1, QLatin1Char(' '));
    writeOnce(&other);
    writeOnce(value);
}

// value must already hold a made value of the declared type, since the direct call assigns to it.
void PropertyDescription::read(const Access& a, const void* object, void* value) {
    const auto call = a.owner ? a.owner->d.static_metacall : nullptr;
    if (call) {
        void* argv[] = {value, nullptr};
        call(static_cast<QObject*>(const_cast<void*>(object)), QMetaObject::ReadProperty, a.relativeIndex, argv);
        return;
    }
    const QVariant v = a.isQObject ? a.property.read(static_cast<const QObject*>(object))
                                   : a.property.readOnGadget(object);
    // QMetaType offers no assignment, so the old value is destroyed and a copy built in its place.
    a.property.metaType().destruct(value);
    a.property.metaType().construct(value, v.constData());
}

QVariant PropertyDescription::value(const Access& a, const void* object) {
    const QMetaType type = a.property.metaType();
    // Reads into v itself, so that the caller gets the held value and not a QVariant within a
    // QVariant.
    if (type == QMetaType::fromType<QVariant>()) {
        QVariant v;
        read(a, object, &v);
        return v;
    }
    // Default-made first, which gives read() the made value it needs.
    QVariant v(type);
    read(a, object, v.data());
    return v;
}

} // namespace platform
