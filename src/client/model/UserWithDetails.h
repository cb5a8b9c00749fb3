/*
 * Extends the user record with tags and lessons; User.h could not hold it, because Set.h itself
 * includes User.h.
 */
#pragma once

#include "client/model/Set.h"
#include "client/model/Tag.h"
#include "client/model/User.h"

#include <QList>
#include <QMetaType>

namespace client {

struct UserWithDetails : User {
    Q_GADGET
    Q_PROPERTY(QList<client::Tag> tags MEMBER tags)
    Q_PROPERTY(QList<client::Set> sets MEMBER sets)
public:
    QList<Tag> tags;
    QList<Set> sets;

    bool operator==(const UserWithDetails&) const = default;
};

} // namespace client
