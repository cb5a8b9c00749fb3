#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <utility>

// How AMF 3 values map to QVariant, both ways:
//
//   undefined            <-> QVariant() (invalid)
//   null                 <-> QVariant::fromValue(nullptr); a null QString and an empty object
//                            pointer are written as null too
//   false, true          <-> bool
//   integer              <-> int (read); written from any integral type whose value lies in
//                            -2^28 .. 2^28-1, anything outside goes out as a double
//   double               <-> double (float is written as a double)
//   string               <-> QString (a null QString is written as null)
//   date                 <-> QDateTime in UTC, milliseconds since 1970; a date whose time is not a
//                            finite number in the ECMAScript range reads as an invalid QDateTime,
//                            and an invalid QDateTime is written with a NaN time
//   array, dense only    <-> QVariantList; QStringList and every list type the TypeRegistry knows
//                            (QList<int>, QList<Record>, ...) are written as dense arrays
//   array with names     <-> platform::AmfArray (associative part in stream order, dense part)
//   object, no alias or  <-> QVariantMap (sealed and dynamic members together); QVariantHash and
//   an unknown alias          the JSON value types are written as such maps
//   typed object         <-> the registered Q_GADGET held in a QVariant of its type, or a
//                            std::shared_ptr<QObject> for a registered QObject class (written also
//                            from any std::shared_ptr<T> the registry knows as an object pointer).
//                            A registered class without an alias is written as an untyped object.
//   ByteArray            <-> QByteArray
//
// Typed objects carry their class's persisted properties (readable, writable, stored) as sealed
// members, read and set through the member's stand-in where the class names one
// (PropertyDescription::storeProperty). Reading sets the members the class has and ignores the others; a value that does not
// fit its member's declared type leaves the member at its default. Lists arrive as QVariantList and
// are converted to the declared QList<T> through the registry.
//
// Not supported (the reader reports an error): XML documents, XML, vectors, dictionaries and
// externalizable objects.

namespace platform {

// An AMF 3 array that has an associative part.
struct AmfArray {
    QList<std::pair<QString, QVariant>> associative;
    QVariantList dense;

    bool operator==(const AmfArray&) const = default;
};

namespace amf {

enum Marker : quint8 {
    Undefined = 0x00,
    Null = 0x01,
    False = 0x02,
    True = 0x03,
    Integer = 0x04,
    Double = 0x05,
    String = 0x06,
    XmlDocument = 0x07,
    Date = 0x08,
    Array = 0x09,
    Object = 0x0A,
    Xml = 0x0B,
    ByteArray = 0x0C,
    VectorInt = 0x0D,
    VectorUint = 0x0E,
    VectorDouble = 0x0F,
    VectorObject = 0x10,
    Dictionary = 0x11,
};

constexpr qint32 kIntegerMin = -(1 << 28);
constexpr qint32 kIntegerMax = (1 << 28) - 1;
constexpr quint32 kU29Max = (1u << 29) - 1;
// Lengths and counts share the U29 with a flag bit.
constexpr quint32 kLengthMax = (1u << 28) - 1;
// ECMAScript's date range, in milliseconds either side of 1970.
constexpr double kDateRangeMs = 8.64e15;

}  // namespace amf
}  // namespace platform

Q_DECLARE_METATYPE(platform::AmfArray)
