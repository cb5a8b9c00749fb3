#pragma once

#include "client/model/ResultLists.h"
#include "client/model/Set.h"

#include <QList>
#include <QMetaType>

namespace client {

// The lessons of one folder. "public" arrives as publicSets through the decoding of that call.
struct SetsInFolder {
    Q_GADGET
    Q_PROPERTY(QList<client::Set> publicSets MEMBER publicSets)
    Q_PROPERTY(QList<client::Set> restricted MEMBER restricted)
public:
    SetsInFolder() = default;
    SetsInFolder(QList<Set> publicSets, QList<Set> restricted = {})
        : publicSets(std::move(publicSets)), restricted(std::move(restricted)) {}

    QList<Set> publicSets;
    QList<Set> restricted;

    // Both lists as one page, the public lessons first; count and limit are the number of items.
    Sets asSets() const;

    bool operator==(const SetsInFolder&) const = default;
};

} // namespace client
