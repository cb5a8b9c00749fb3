/*
 * Maps metatypes, meta objects, names and aliases to class descriptions, and list and pointer
 * types to the operations that handle them without knowing their C++ type. add(), addList() and
 * addPointer() fill the tables; the lookups, conversions and property access read them. Property
 * writes all pass through writeConverted(), which calls convertTo() when the value's type differs
 * from the member's, and convertTo() and listFromVariantList() call each other for nested lists.
 * An invalid QVariant is the sign of a failed conversion.
 */
#include "platform/amf/TypeRegistry.h"

#include <QDateTime>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace platform {

Q_LOGGING_CATEGORY(lcRegistry, "platform.amf.TypeRegistry")

const PropertyDescription* TypeDescription::property(QByteArrayView name) const {
    const PropertyDescription* p = plan ? plan->property(name) : nullptr;
    return p ? &properties[p - plan->properties().data()] : nullptr;
}

const PropertyDescription* TypeDescription::property(QStringView name) const {
    const PropertyDescription* p = plan ? plan->property(name) : nullptr;
    return p ? &properties[p - plan->properties().data()] : nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // A function-local static is built on first use, and the language guarantees that this happens
    // once even with several threads.
    static TypeRegistry registry;
    return registry;
}

// These element types are known from the start, so members such as QStringList or QList<int> need
// no registration of their own.
TypeRegistry::TypeRegistry() {
    registerListType<QString>();
    registerListType<QByteArray>();
    registerListType<int>();
    registerListType<uint>();
    registerListType<qint64>();
    registerListType<quint64>();
    registerListType<double>();
    registerListType<bool>();
    registerListType<QDateTime>();
    registerListType<QVariantMap>();
    registerListType<QVariant>();
    registerObjectPointer<QObject>();
}

TypeDescription& TypeRegistry::add(QMetaType type, const QMetaObject* metaObject, bool isQObject,
                                   const QString& fullName, const QString& alias) {
    // Registering a type again keeps its description, including the first fullName; only a
    // non-empty alias takes effect.
    if (TypeDescription* known = m_byType.value(type.id())) {
        rebindAlias(*known, alias);
        return *known;
    }
    // The lookup tables keep pointers to this element, so m_types must be a container whose
    // elements stay in place as it grows.
    TypeDescription& d = m_types.emplace_back();
    d.fullName = fullName;
    d.metaType = type;
    d.metaObject = metaObject;
    d.isQObject = isQObject;
    d.plan = &ClassPlan::of(*metaObject);
    d.properties = d.plan->properties();
    // Only list types registered so far are resolved here; addList() fills in the others when they
    // arrive.
    for (PropertyDescription& p : d.properties)
        p.elementType = listElementType(p.type);

    if (TypeDescription* other = m_byName.value(fullName))
        qCWarning(lcRegistry) << "full name" << fullName << "moves from" << other->metaType.name()
                              << "to" << type.name();
    // On a name clash the later class wins the name, while the earlier one can still be found by
    // metatype and meta object.
    m_byName.insert(fullName, &d);
    m_byType.insert(type.id(), &d);
    m_byMetaObject.insert(metaObject, &d);
    rebindAlias(d, alias);
    return d;
}

// Keeps aliases and types paired one to one. If A holds "x" and B is given "x", A ends up without
// an alias and "x" leads to B. An empty alias changes nothing, so it cannot be used to remove one.
void TypeRegistry::rebindAlias(TypeDescription& type, const QString& alias) {
    if (alias.isEmpty() || type.alias == alias)
        return;
    // The old entry is removed only while it still leads to this type, so that an alias held by
    // another class survives.
    if (!type.alias.isEmpty() && m_byAlias.value(type.alias) == &type)
        m_byAlias.remove(type.alias);
    if (TypeDescription* other = m_byAlias.value(alias); other && other != &type) {
        qCWarning(lcRegistry) << "alias" << alias << "moves from" << other->fullName << "to"
                              << type.fullName;
        other->alias.clear();
    }
    type.alias = alias;
    m_byAlias.insert(alias, &type);
}

// A type that is not registered is passed over silently.
void TypeRegistry::setAlias(QMetaType metaType, const QString& alias) {
    if (TypeDescription* d = m_byType.value(metaType.id()))
        rebindAlias(*d, alias);
}

void TypeRegistry::addList(QMetaType listType, const ListOps& ops) {
    // The first registration of a list type stays in force, whereas addPointer() hands its
    // operations to the table on every call.
    if (m_lists.contains(listType.id()))
        return;
    m_lists.insert(listType.id(), ops);
    // Classes registered before their element type learn about it now.
    for (TypeDescription& d : m_types)
        for (PropertyDescription& p : d.properties)
            if (p.type == listType)
                p.elementType = ops.elementType;
}

void TypeRegistry::addPointer(QMetaType pointerType, const PointerOps& ops) {
    m_pointers.insert(pointerType.id(), ops);
}

const TypeDescription* TypeRegistry::findByName(const QString& fullName) const {
    return m_byName.value(fullName);
}

const TypeDescription* TypeRegistry::findByAlias(const QString& alias) const {
    // An empty alias means that a class has none, so it must not match any class.
    if (alias.isEmpty())
        return nullptr;
    return m_byAlias.value(alias);
}

const TypeDescription* TypeRegistry::find(QMetaType type) const {
    if (!type.isValid())
        return nullptr;
    return m_byType.value(type.id());
}

const TypeDescription* TypeRegistry::find(const QMetaObject* metaObject) const {
    return m_byMetaObject.value(metaObject);
}

// Walks up from the object's own class to the nearest registered one. With C derived from B and B
// from A, and only A registered, a C object gets A's description. The result is nullptr for a null
// object or when no ancestor is registered.
const TypeDescription* TypeRegistry::findForObject(const QObject* object) const {
    if (!object)
        return nullptr;
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass())
        if (const TypeDescription* d = m_byMetaObject.value(mo); d && d->isQObject)
            return d;
    return nullptr;
}

QMetaType TypeRegistry::listElementType(QMetaType listType) const {
    if (!listType.isValid())
        return {};
    auto it = m_lists.constFind(listType.id());
    return it == m_lists.cend() ? QMetaType() : it->elementType;
}

// The result points into the table instead of being a copy, so do not rely on it after further
// list types are registered.
const TypeRegistry::ListOps* TypeRegistry::listOps(QMetaType listType) const {
    if (!listType.isValid())
        return nullptr;
    auto it = m_lists.constFind(listType.id());
    return it == m_lists.cend() ? nullptr : &*it;
}

// A type that is not a registered list gives an empty result, just like a list without elements;
// check isList() first where the difference matters, as AmfWriter does.
QVariantList TypeRegistry::listToVariantList(const QVariant& list) const {
    if (list.metaType() == QMetaType::fromType<QVariantList>())
        return list.toList();
    auto it = m_lists.constFind(list.metaType().id());
    if (it == m_lists.cend())
        return {};
    const void* data = list.constData();
    QVariantList out;
    const qsizetype n = it->size(data);
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        out.append(it->at(data, i));
    return out;
}

// All or nothing: one element that cannot be converted makes the whole result invalid. For
// QList<int>, "5" is taken as 5, but a following "x" discards the list. A null element is no
// failure and becomes 0.
QVariant TypeRegistry::listFromVariantList(QMetaType listType, const QVariantList& elements) const {
    if (listType == QMetaType::fromType<QVariantList>())
        return elements;
    auto it = m_lists.constFind(listType.id());
    if (it == m_lists.cend())
        return {};
    QVariant result(listType);
    void* data = result.data();
    it->reserve(data, elements.size());
    for (const QVariant& element : elements) {
        if (element.metaType() == it->elementType) {
            it->append(data, element);
            continue;
        }
        const QVariant converted = convertTo(it->elementType, element);
        if (!converted.isValid())
            return {};
        it->append(data, converted);
    }
    return result;
}

bool TypeRegistry::isObjectPointer(QMetaType type) const {
    return type.isValid() && m_pointers.contains(type.id());
}

// An unregistered pointer type gives an empty pointer, which looks the same as a registered one
// holding null.
std::shared_ptr<QObject> TypeRegistry::toObject(const QVariant& pointer) const {
    auto it = m_pointers.constFind(pointer.metaType().id());
    if (it == m_pointers.cend())
        return {};
    return it->toObject(pointer.constData());
}

QVariant TypeRegistry::fromObject(QMetaType pointerType, const std::shared_ptr<QObject>& object) const {
    auto it = m_pointers.constFind(pointerType.id());
    if (it == m_pointers.cend())
        return {};
    return it->fromObject(object);
}

QVariant TypeRegistry::createGadget(const TypeDescription& d) const {
    if (d.isQObject)
        return {};
    return QVariant(d.metaType);
}

// Needs a registered factory; without one, or for a gadget type, the result is empty.
std::shared_ptr<QObject> TypeRegistry::createObject(const TypeDescription& d) const {
    if (!d.isQObject || !d.m_createObject)
        return {};
    return d.m_createObject();
}

QVariant TypeRegistry::readProperty(const QVariant& gadget, const PropertyDescription& p) const {
    return p.value(gadget.constData());
}

QVariant TypeRegistry::readProperty(const QObject* object, const PropertyDescription& p) const {
    return p.value(static_cast<const void*>(object));
}

namespace {

// Bool and the char types are left out, so a double meant for one of them goes through QVariant's
// own conversion in convertTo().
bool isNumber(int id) {
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isIntegral(int id) {
    return isNumber(id) && id != QMetaType::Double && id != QMetaType::Float;
}

// Fraction cut off, wrapped into the target's width; not-a-number and out-of-range give 0, so a
// damaged file cannot make the conversion undefined.
QVariant integralFromDouble(QMetaType type, double d) {
    qint64 whole = 0;
    // The bound lies just below 2^63 (about 9.223e18), which keeps the cast defined. 3.9 gives 3,
    // -3.9 gives -3, and 4294967297.0 wraps to 1 for an int.
    if (std::isfinite(d) && std::fabs(d) < 9.2e18)
        whole = static_cast<qint64>(d);
    QVariant v(whole);
    v.convert(type);
    return v;
}

}  // namespace

QVariant TypeRegistry::convertTo(QMetaType type, const QVariant& value) const {
    if (!type.isValid() || type == QMetaType::fromType<QVariant>() || value.metaType() == type)
        return value;
    const QMetaType from = value.metaType();
    // Null and undefined count as fitting values and give the type's default: an int member
    // initialised to 7 becomes 0 when null is written to it.
    if (!value.isValid() || from == QMetaType::fromType<std::nullptr_t>())
        return QVariant(type);
    // Typed lists convert by way of a QVariantList, so QList<int> can become QList<double>. A
    // single value is not wrapped into a list of one.
    if (m_lists.contains(type.id())) {
        if (from == QMetaType::fromType<QVariantList>())
            return listFromVariantList(type, value.toList());
        if (m_lists.contains(from.id()))
            return listFromVariantList(type, listToVariantList(value));
        return {};
    }
    if (m_pointers.contains(type.id())) {
        if (!m_pointers.contains(from.id()))
            return {};
        return fromObject(type, toObject(value));
    }
    // Has to precede the general conversion below, so that integralFromDouble() decides what
    // happens to fractions and large values.
    if (isIntegral(type.id()) && (from.id() == QMetaType::Double || from.id() == QMetaType::Float))
        return integralFromDouble(type, value.toDouble());
    if (type.flags() & QMetaType::IsGadget)
        return {};  // a record only takes a record of its own type
    // convert() changes its variant even when it fails, so it works on a copy and its return value
    // must be checked.
    QVariant converted = value;
    if (!converted.convert(type))
        return {};
    return converted;
}

// Returns false without calling write when the property is read-only or the value does not fit, so
// the member keeps what it had. True means that write was called, not that a setter accepted the
// value.
template <typename Write>
bool TypeRegistry::writeConverted(const PropertyDescription& p, const QVariant& value,
                                  Write write) const {
    if (!p.writable)
        return false;
    // A property write only reads the value it is given (it copies it in).
    if (value.metaType() == p.type) {
        write(const_cast<void*>(value.constData()));
        return true;
    }
    // Such a member stores a whole QVariant, so it needs the address of the variant itself and not
    // of the data inside it.
    if (p.type == QMetaType::fromType<QVariant>()) {
        write(const_cast<QVariant*>(&value));
        return true;
    }
    QVariant converted = convertTo(p.type, value);
    if (!converted.isValid())
        return false;
    write(converted.data());
    return true;
}

// The gadget address must be that of an object of the class p describes, as nothing here can check
// it.
bool TypeRegistry::writeGadgetProperty(void* gadget, const PropertyDescription& p,
                                       const QVariant& value) const {
    return writeConverted(p, value, [&](void* v) { p.write(gadget, v); });
}

bool TypeRegistry::writeProperty(QVariant& gadget, const PropertyDescription& p,
                                 const QVariant& value) const {
    // data() detaches the variant first, so other QVariants sharing the same record keep their old
    // value.
    return writeGadgetProperty(gadget.data(), p, value);
}

bool TypeRegistry::writeProperty(QObject* object, const PropertyDescription& p,
                                 const QVariant& value) const {
    return writeConverted(p, value, [&](void* v) { p.write(static_cast<void*>(object), v); });
}

// Goes through storedValue(), where readProperty() uses value(); the writer uses this form, and
// the restore functions below are its counterpart.
QVariant TypeRegistry::readStored(const QVariant& gadget, const PropertyDescription& p) const {
    return p.storedValue(gadget.constData());
}

QVariant TypeRegistry::readStored(const QObject* object, const PropertyDescription& p) const {
    return p.storedValue(static_cast<const void*>(object));
}

// The value is still converted to p.type, as for an ordinary write; only the last step differs,
// with writeStored() in place of write().
bool TypeRegistry::restoreGadgetProperty(void* gadget, const PropertyDescription& p,
                                         const QVariant& value) const {
    return writeConverted(p, value, [&](void* v) { p.writeStored(gadget, v); });
}

bool TypeRegistry::restoreProperty(QObject* object, const PropertyDescription& p,
                                   const QVariant& value) const {
    return writeConverted(p, value, [&](void* v) { p.writeStored(static_cast<void*>(object), v); });
}

}  // namespace platform
