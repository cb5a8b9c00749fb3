/*
 * Joins a folder's two lesson lists into one page starting at offset 0.
 */
#include "client/model/SetsInFolder.h"

namespace client {

Sets SetsInFolder::asSets() const {
    QList<Set> items = publicSets;
    items << restricted;
    // Taken before the move below, which may empty the list.
    const auto n = quint32(items.size());
    return Sets(n, n, 0, std::move(items));
}

} // namespace client
