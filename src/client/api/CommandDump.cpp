#include "client/api/CommandDump.h"

#include "client/api/ICommand.h"
#include "platform/amf/TypeRegistry.h"

#include <QDateTime>
#include <QDebug>
#include <QMetaProperty>
#include <QObject>

namespace client {

namespace {

constexpr int kMaxDepth = 8;

QString dumpValue(const QVariant& value, int depth);

bool isSecret(const char* name) { return QByteArray(name).toLower().contains("password"); }

QString className(const QMetaObject* meta) {
    return QString::fromLatin1(meta->className()).section(QStringLiteral("::"), -1);
}

template <typename Read>
QString dumpProperties(const QMetaObject* meta, int first, int depth, Read&& read) {
    QStringList parts;
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isReadable())
            continue;
        const QString value = isSecret(p.name()) ? PASSWORD_MASK : dumpValue(read(p), depth + 1);
        parts << QString::fromLatin1(p.name()) + u'=' + value;
    }
    return className(meta) + u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

QString dumpQObject(const QObject& object, int depth) {
    // QObject's own objectName is no part of a command.
    return dumpProperties(object.metaObject(), QObject::staticMetaObject.propertyCount(), depth,
                          [&object](const QMetaProperty& p) { return p.read(&object); });
}

QString dumpValue(const QVariant& value, int depth) {
    if (depth > kMaxDepth)
        return QStringLiteral("...");
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    const auto& registry = platform::TypeRegistry::instance();
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("null") : u'"' + text + u'"';
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QByteArray:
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
        for (auto it = map.begin(); it != map.end(); ++it)
            parts << it.key() + u'=' + (it.key().contains(QStringLiteral("password"), Qt::CaseInsensitive)
                                            ? PASSWORD_MASK
                                            : dumpValue(it.value(), depth + 1));
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    default:
        break;
    }
    if (registry.isObjectPointer(type)) {
        const std::shared_ptr<QObject> object = registry.toObject(value);
        return object ? dumpQObject(*object, depth) : QStringLiteral("null");
    }
    if (registry.isList(type)) {
        QStringList parts;
        for (const QVariant& item : registry.listToVariantList(value))
            parts << dumpValue(item, depth + 1);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    if (const QMetaObject* meta = type.metaObject(); meta && (type.flags() & QMetaType::IsGadget))
        return dumpProperties(meta, 0, depth, [&value](const QMetaProperty& p) { return p.readOnGadget(value.constData()); });
    if (value.canConvert<QString>())
        return value.toString();
    QString text;
    QDebug(&text).noquote().nospace() << value;
    return text;
}

} // namespace

QString dumpObject(const QObject& object) { return dumpQObject(object, 0); }

QString dumpCommand(const ICommand& command) {
    if (const auto* object = dynamic_cast<const QObject*>(&command))
        return dumpObject(*object);
    return QStringLiteral("command");
}

} // namespace client
