#pragma once

#include "platform/reflect/ClassPlan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

// A registered record (Q_GADGET value type) or command (QObject).
struct TypeDescription {
    QString fullName;  // e.g. "client::model::Flashcard" or a dotted name such as "model.Flashcard"
    QString alias;     // serialisation alias, may be empty
    QMetaType metaType;  // the gadget type, or T* for a QObject subclass
    const QMetaObject* metaObject = nullptr;
    bool isQObject = false;
    const ClassPlan* plan = nullptr;  // the class's shared property plan
    // The plan's properties, with the element types of list properties as this registry knows
    // them; inherited ones first, in declaration order.
    QList<PropertyDescription> properties;

    // Cached look-up by name; nullptr when the class has no such property.
    const PropertyDescription* property(QByteArrayView name) const;
    const PropertyDescription* property(QStringView name) const;

private:
    friend class TypeRegistry;
    // Made as std::shared_ptr<T>, so that a class that shares itself (enable_shared_from_this)
    // works on objects read back from storage too.
    std::function<std::shared_ptr<QObject>()> m_createObject;
};

// Maps full names and serialisation aliases to meta types and describes their properties, so that
// the AMF codec and the JSON decoder share one description per class. Main thread only.
class TypeRegistry {
public:
    static TypeRegistry& instance();

    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // T is a Q_GADGET value type (QList<T> then becomes known as a list of T) or a QObject
    // subclass with a default constructor (std::shared_ptr<T> then becomes known as a pointer to
    // it). Registering the same type again updates its alias and keeps its full name.
    template <typename T>
    const TypeDescription& registerType(const QString& fullName, const QString& alias = {});

    // Makes QList<T> known as a list of T, for element types that are not registered records
    // (QList<QString>, QList<int>, ... are known from the start).
    template <typename T>
    void registerListType();

    // Makes std::shared_ptr<T> known as a pointer to a QObject, for property types declared with
    // a base class or interface of registered commands. T must derive from QObject.
    template <typename T>
    void registerObjectPointer();

    void setAlias(QMetaType, const QString& alias);

    const TypeDescription* findByName(const QString& fullName) const;
    const TypeDescription* findByAlias(const QString& alias) const;
    const TypeDescription* find(QMetaType) const;  // the gadget type or T* of a QObject subclass
    const TypeDescription* find(const QMetaObject*) const;  // exact class only
    // The registered class of a QObject, or of its nearest registered base class.
    const TypeDescription* findForObject(const QObject*) const;

    // Lists: element type of a known list type (invalid for any other type).
    QMetaType listElementType(QMetaType listType) const;
    bool isList(QMetaType type) const { return listElementType(type).isValid(); }
    // The elements of a value of a known list type, each as a QVariant of the element type.
    QVariantList listToVariantList(const QVariant& list) const;
    // Builds a value of listType from the elements; every element is converted to the element
    // type as writeProperty would. Returns an invalid QVariant when an element does not fit.
    QVariant listFromVariantList(QMetaType listType, const QVariantList& elements) const;

    // Pointers: std::shared_ptr<QObject> and the registered std::shared_ptr<T>.
    bool isObjectPointer(QMetaType type) const;
    std::shared_ptr<QObject> toObject(const QVariant& pointer) const;
    // A QVariant of pointerType holding the object; invalid when the object is not of that class.
    QVariant fromObject(QMetaType pointerType, const std::shared_ptr<QObject>& object) const;

    // New instances: a default-constructed gadget, or a new QObject.
    QVariant createGadget(const TypeDescription&) const;
    std::shared_ptr<QObject> createObject(const TypeDescription&) const;

    // Property access on a gadget held in a QVariant of its type, or on a QObject.
    QVariant readProperty(const QVariant& gadget, const PropertyDescription&) const;
    QVariant readProperty(const QObject* object, const PropertyDescription&) const;
    // Converts the value to the declared type first: lists from QVariantList, pointers to the
    // declared pointer type, numbers between number types, null or undefined to the type's
    // empty value. Returns false (and leaves the member) when the value does not fit.
    bool writeProperty(QVariant& gadget, const PropertyDescription&, const QVariant& value) const;
    bool writeProperty(QObject* object, const PropertyDescription&, const QVariant& value) const;
    // Same, on a raw gadget pointer (QVariant::data() of the gadget) for hot loops.
    bool writeGadgetProperty(void* gadget, const PropertyDescription&, const QVariant& value) const;

    // The same reads and writes through the member's storeProperty: what serialisations use.
    QVariant readStored(const QVariant& gadget, const PropertyDescription&) const;
    QVariant readStored(const QObject* object, const PropertyDescription&) const;
    bool restoreGadgetProperty(void* gadget, const PropertyDescription&, const QVariant& value) const;
    bool restoreProperty(QObject* object, const PropertyDescription&, const QVariant& value) const;

    // The value converted to the declared type as writeProperty does; invalid when it cannot be.
    QVariant convertTo(QMetaType type, const QVariant& value) const;

    // Direct access to the values of a known list type, for decoders that fill lists in place.
    struct ListOps {
        QMetaType elementType;
        qsizetype (*size)(const void* list) = nullptr;
        QVariant (*at)(const void* list, qsizetype index) = nullptr;
        // Appends value, which must be of the element type.
        void (*append)(void* list, const QVariant& value) = nullptr;
        void (*reserve)(void* list, qsizetype n) = nullptr;
        // Appends a default element and returns its address, valid until the list changes again.
        void* (*appendDefault)(void* list) = nullptr;
        const void* (*elementAt)(const void* list, qsizetype index) = nullptr;
    };
    // nullptr for any type that is not a known list type.
    const ListOps* listOps(QMetaType listType) const;

private:
    struct PointerOps {
        std::shared_ptr<QObject> (*toObject)(const void* pointer) = nullptr;
        QVariant (*fromObject)(const std::shared_ptr<QObject>& object) = nullptr;
    };

    TypeDescription& add(QMetaType type, const QMetaObject* metaObject, bool isQObject,
                         const QString& fullName, const QString& alias);
    void addList(QMetaType listType, const ListOps& ops);
    void addPointer(QMetaType pointerType, const PointerOps& ops);
    void rebindAlias(TypeDescription& type, const QString& alias);

    template <typename Write>
    bool writeConverted(const PropertyDescription& p, const QVariant& value, Write write) const;
    template <typename T>
    static ListOps listOpsFor();
    template <typename T>
    static PointerOps pointerOpsFor();

    std::deque<TypeDescription> m_types;  // stable addresses
    QHash<QString, TypeDescription*> m_byName;
    QHash<QString, TypeDescription*> m_byAlias;
    QHash<int, TypeDescription*> m_byType;
    QHash<const QMetaObject*, TypeDescription*> m_byMetaObject;
    QHash<int, ListOps> m_lists;
    QHash<int, PointerOps> m_pointers;
};

template <typename T>
TypeRegistry::ListOps TypeRegistry::listOpsFor() {
    ListOps ops;
    ops.elementType = QMetaType::fromType<T>();
    ops.size = [](const void* list) { return static_cast<const QList<T>*>(list)->size(); };
    ops.at = [](const void* list, qsizetype i) {
        return QVariant::fromValue(static_cast<const QList<T>*>(list)->at(i));
    };
    ops.append = [](void* list, const QVariant& value) {
        static_cast<QList<T>*>(list)->append(*static_cast<const T*>(value.constData()));
    };
    ops.reserve = [](void* list, qsizetype n) { static_cast<QList<T>*>(list)->reserve(n); };
    ops.appendDefault = [](void* list) -> void* { return &static_cast<QList<T>*>(list)->emplaceBack(); };
    ops.elementAt = [](const void* list, qsizetype i) -> const void* {
        return &static_cast<const QList<T>*>(list)->at(i);
    };
    return ops;
}

template <typename T>
TypeRegistry::PointerOps TypeRegistry::pointerOpsFor() {
    static_assert(std::is_base_of_v<QObject, T>, "object pointers must point to QObjects");
    PointerOps ops;
    ops.toObject = [](const void* p) -> std::shared_ptr<QObject> {
        return *static_cast<const std::shared_ptr<T>*>(p);
    };
    ops.fromObject = [](const std::shared_ptr<QObject>& object) -> QVariant {
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed)
            return {};
        return QVariant::fromValue(typed);
    };
    return ops;
}

template <typename T>
void TypeRegistry::registerListType() {
    addList(QMetaType::fromType<QList<T>>(), listOpsFor<T>());
}

template <typename T>
void TypeRegistry::registerObjectPointer() {
    addPointer(QMetaType::fromType<std::shared_ptr<T>>(), pointerOpsFor<T>());
}

template <typename T>
const TypeDescription& TypeRegistry::registerType(const QString& fullName, const QString& alias) {
    if constexpr (std::is_base_of_v<QObject, T>) {
        TypeDescription& d =
            add(QMetaType::fromType<T*>(), &T::staticMetaObject, true, fullName, alias);
        if (!d.m_createObject) {
            if constexpr (std::is_default_constructible_v<T>)
                d.m_createObject = []() -> std::shared_ptr<QObject> { return std::make_shared<T>(); };
            else
                d.m_createObject = []() -> std::shared_ptr<QObject> {
                    return std::shared_ptr<T>(static_cast<T*>(T::staticMetaObject.newInstance()));
                };
            registerObjectPointer<T>();
        }
        return d;
    } else {
        static_assert(QtPrivate::IsGadgetHelper<T>::IsRealGadget,
                      "registerType needs a Q_GADGET value type or a QObject subclass");
        TypeDescription& d =
            add(QMetaType::fromType<T>(), &T::staticMetaObject, false, fullName, alias);
        registerListType<T>();
        return d;
    }
}

}  // namespace platform
