/*
 * Turns a command into log text by walking its Qt properties. dumpProperties lists the properties
 * of an object or gadget and calls dumpValue for their values, which calls back into
 * dumpProperties for nested ones. The depth passed along bounds this recursion, and secret names
 * are masked both for properties and for map keys.
 */
#include "client/api/CommandDump.h"

#include "client/api/ICommand.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/reflect/ClassPlan.h"
#include "platform/reflect/Secret.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaProperty>
#include <QObject>

namespace client {

namespace {

constexpr int kMaxDepth = 8;

QString dumpValue(const QVariant& value, int depth);

QString className(const QMetaObject* meta) {
    // Keeps what follows the last "::", so "client::GetFolders" becomes "GetFolders".
    return QString::fromLatin1(meta->className()).section(QStringLiteral("::"), -1);
}

// object is the gadget's address or the QObject.
QString dumpProperties(const QMetaObject& meta, const void* object, int depth) {
    const platform::ClassPlan& plan = platform::ClassPlan::of(meta);
    QStringList parts;
    for (const platform::PropertyDescription& p : plan.properties()) {
        if (!p.readable)
            continue;
        QString value = platform::SECRET_MASK;
        // The mask is the starting value, so a secret property is not even read.
        if (!p.secret) {
            value = dumpValue(p.value(object), depth + 1);
        }
        parts << QString::fromLatin1(p.name) + u'=' + value;
    }
    return className(&meta) + u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

QString dumpQObject(const QObject& object, int depth) {
    return dumpProperties(*object.metaObject(), static_cast<const void*>(&object), depth);
}

QString dumpValue(const QVariant& value, int depth) {
    // Stops cycles and very deep nesting. The outermost object's properties have depth 1, so
    // values are written down to depth 8 and become "..." at 9.
    if (depth > kMaxDepth)
        return QStringLiteral("...");
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    const auto& registry = platform::TypeRegistry::instance();
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A variant holding a null QString does not count as null itself, so the text is tested
        // again; an empty but non-null text gives a pair of quotes.
        return text.isNull() ? QStringLiteral("null") : u'"' + text + u'"';
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        // Only the size is written, for example "<3 bytes>", which keeps the content out of the
        // log.
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& item : value.toList())
            parts << dumpValue(item, depth + 1);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        // A map has no property descriptions to mark secrets, so each key is checked by name.
        for (auto it = map.begin(); it != map.end(); ++it)
            parts << it.key() + u'=' + (platform::isSecretName(it.key()) ? platform::SECRET_MASK
                                                                          : dumpValue(it.value(), depth + 1));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    default:
        break;
    }
    // Shared object pointers and typed lists get their type ids at run time and cannot be case
    // labels, so the registry identifies them.
    if (registry.isObjectPointer(type)) {
        const std::shared_ptr<QObject> object = registry.toObject(value);
        // The depth is passed on unchanged, because dumpProperties adds one for the object's
        // values.
        return object ? dumpQObject(*object, depth) : QStringLiteral("null");
    }
    if (registry.isList(type)) {
        QStringList parts;
        for (const QVariant& item : registry.listToVariantList(value))
            parts << dumpValue(item, depth + 1);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    // A gadget is stored inside the variant itself, so constData is the address its properties are
    // read from.
    if (const QMetaObject* meta = type.metaObject(); meta && (type.flags() & QMetaType::IsGadget))
        return dumpProperties(*meta, value.constData(), depth);
    // Numbers and other convertible types come out without quotes: the number 90 gives 90, the
    // text gives "90".
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    // The temporary QDebug ends with this statement, so its output is complete in text before the
    // return.
    QDebug(&text).noquote().nospace() << value;
    return text;
}

} // namespace

QString dumpObject(const QObject& object) { return dumpQObject(object, 0); }

QString dumpCommand(const ICommand& command) {
    if (const auto* object = dynamic_cast<const QObject*>(&command))
        return dumpObject(*object);
    // Without a QObject there are no properties to read, so a fixed word stands in.
    return QStringLiteral("command");
}

} // namespace client
