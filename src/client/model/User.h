/*
 * A plain value record for a user, which lessons embed by value as author and owner and which
 * UserWithDetails extends with lists.
 */
#pragma once

#include <QMetaType>
#include <QString>

namespace client {

// A user of the service.
struct User {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString create MEMBER create)
    Q_PROPERTY(QString lastvisit MEMBER lastvisit)
    Q_PROPERTY(quint32 rank MEMBER rank)
public:
    quint32 id = 0;
    QString name;
    QString create;
    QString lastvisit;
    quint32 rank = 0;

    bool operator==(const User&) const = default;
};

} // namespace client
