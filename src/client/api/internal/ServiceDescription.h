#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace client {

// One row of the operation table: the attributes of its call element, by name.
struct ServiceCall {
    QHash<QString, QString> attributes;

    QString name() const { return attribute(QStringLiteral("name")); }
    QString path() const { return attribute(QStringLiteral("path")); }
    QString method() const { return attribute(QStringLiteral("method")); }
    // A null QString when the attribute is absent.
    QString attribute(const QString& key) const { return attributes.value(key); }
    bool hasAttribute(const QString& key) const { return attributes.contains(key); }
    bool isTrue(const QString& key) const { return attribute(key) == QLatin1String("true"); }
};

// The operation table: the service's base URL and one row per remote operation, in table order.
class ServiceDescription {
public:
    QString endpoint;
    QList<ServiceCall> calls;

    // Null when no row has that name.
    const ServiceCall* find(const QString& name) const;

    // Reads a table; throws std::runtime_error when the XML is not well formed.
    static ServiceDescription parse(const QByteArray& xml);

    // The table embedded in the client, parsed on first use; one per process, read only (an API
    // instance's endpoint override goes with the instance).
    static const ServiceDescription& embedded();

private:
    QHash<QString, qsizetype> m_index;
};

} // namespace client
