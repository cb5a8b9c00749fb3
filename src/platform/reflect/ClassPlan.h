#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <algorithm>
#include <memory>

class QObject;

namespace platform {

// One Q_PROPERTY of a class, with what reading and writing it needs.
struct PropertyDescription {
    QByteArray name;
    QMetaType type;         // declared type
    bool writable = false;
    QMetaType elementType;  // for list properties the element type; invalid otherwise (the type
                            // registry fills it in)
    int index = -1;         // QMetaProperty index in the meta-object
    bool readable = false;
    bool stored = true;     // false for members that belong to the running object only
    bool secret = false;    // its value is never written out as it is (see isSecretName)
    QMetaProperty metaProperty;
    // What a serialisation reads and writes for this member: the member itself, unless the class
    // names a stand-in with Q_CLASSINFO("store:<name>", "<other property>"). A stand-in lets a
    // record keep setters that convert outside input (decoding, say) while a stored copy of the
    // record comes back exactly as it was written.
    QMetaProperty storeProperty;

    // Where the member lives in a gadget, when writing the property is assigning that member and
    // nothing else (a MEMBER property); -1 otherwise. Decoders fill such members in place.
    // Known for texts, Booleans, numbers and records that have such a text member.
    qsizetype memberOffset = -1;
    void* member(void* object) const { return static_cast<char*>(object) + memberOffset; }
    // The same for what serialisations write (-1 where the class names a stand-in).
    qsizetype storedMemberOffset = -1;
    void* storedMember(void* object) const { return static_cast<char*>(object) + storedMemberOffset; }
    // A record member that a default-made object holds as a default-made record: a reader that
    // fills a fresh object need not set it back first.
    bool memberStartsDefault = false;

    bool isList() const { return elementType.isValid(); }
    // What a serialisation keeps: public members that can be read and written, and are stored.
    bool isPersisted() const { return readable && writable && stored; }

    // Direct access without QVariant. object is the gadget's address or the QObject (as a
    // QObject*, cast to void*); value points to a value of the declared type. An empty text and a
    // null one arrive as written, even where the member held the other one (a MEMBER property
    // skips an assignment of an equal value, and a null text equals the empty one).
    void write(void* object, void* value) const {
        if (memberOffset >= 0 && m_access.isText)
            *static_cast<QString*>(member(object)) = *static_cast<const QString*>(value);  // as written
        else
            write(m_access, object, value);
    }
    void read(const void* object, void* value) const { read(m_access, object, value); }
    void writeStored(void* object, void* value) const {
        if (storedMemberOffset >= 0 && m_storeAccess.isText)
            *static_cast<QString*>(storedMember(object)) = *static_cast<const QString*>(value);
        else
            write(m_storeAccess, object, value);
    }
    void readStored(const void* object, void* value) const { read(m_storeAccess, object, value); }
    // The value in a QVariant of the declared type (a QVariant property: its value as it is).
    QVariant value(const void* object) const { return value(m_access, object); }
    QVariant storedValue(const void* object) const { return value(m_storeAccess, object); }

private:
    friend class ClassPlan;
    struct Access {
        const QMetaObject* owner = nullptr;  // the class that declares it
        int relativeIndex = -1;
        QMetaProperty property;
        bool isQObject = false;
        bool isText = false;
    };
    static void write(const Access& access, void* object, void* value);
    static void read(const Access& access, const void* object, void* value);
    static QVariant value(const Access& access, const void* object);
    Access m_access;
    Access m_storeAccess;
};

// The properties of one class, worked out once per class from its meta-object and shared by
// every walker of records and commands: the JSON decoder, the AMF 3 codec and type registry, the
// cache identity and the command dump. QObject's own properties (objectName) are no part of it.
class ClassPlan {
public:
    // The plan of the class, made on first use and kept for the process. Main thread only.
    static const ClassPlan& of(const QMetaObject& metaObject);

    const QMetaObject* metaObject() const { return m_metaObject; }
    bool isQObject() const { return m_isQObject; }
    // Inherited ones first, in declaration order.
    const QList<PropertyDescription>& properties() const { return m_properties; }
    // Indices into properties(), ordered by name; of equal names the one declared first first.
    const QList<int>& sortedByName() const { return m_sortedByName; }

    // Look-up by name; where a derived class declares a name again, its own property. nullptr
    // when the class has no such property.
    const PropertyDescription* property(QByteArrayView name) const;
    const PropertyDescription* property(QStringView name) const;

    explicit ClassPlan(const QMetaObject& metaObject);

private:
    void findMembers();

    const QMetaObject* m_metaObject;
    bool m_isQObject;
    QList<PropertyDescription> m_properties;
    QList<int> m_sortedByName;
};

// A default-made value of a type, on the stack when it is small enough (most records are): what
// decoders fill before they hand a nested record or list to its property.
class ScratchValue {
public:
    explicit ScratchValue(QMetaType type) : m_type(type) {
        const size_t size = size_t(type.sizeOf());
        const size_t align = std::max<size_t>(size_t(type.alignOf()), 1);
        if (size > sizeof m_inline || align > alignof(std::max_align_t)) {
            m_heap = std::make_unique<char[]>(size + align);
            const auto at = reinterpret_cast<quintptr>(m_heap.get());
            m_data = m_heap.get() + (align - at % align) % align;
        } else {
            m_data = m_inline;
        }
        type.construct(m_data);
    }
    ~ScratchValue() { m_type.destruct(m_data); }
    ScratchValue(const ScratchValue&) = delete;
    ScratchValue& operator=(const ScratchValue&) = delete;

    void* data() { return m_data; }

private:
    QMetaType m_type;
    alignas(std::max_align_t) char m_inline[512];
    std::unique_ptr<char[]> m_heap;
    void* m_data;
};

} // namespace platform
