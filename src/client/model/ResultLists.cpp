#include "client/model/ResultLists.h"

namespace client {

namespace {

template <typename... Lists>
AbstractResultList pageOf(const QVariant& value) {
    AbstractResultList page;
    const QMetaType type = value.metaType();
    // Slicing copies the page part out of whichever typed list the variant holds.
    ((type == QMetaType::fromType<Lists>() ? (page = value.value<Lists>(), true) : false) || ...);
    return page;
}

} // namespace

AbstractResultList AbstractResultList::fromVariant(const QVariant& value) {
    return pageOf<AbstractResultList, Sets, Flashcards, Folders, Packages, Users, Comments>(value);
}

} // namespace client
