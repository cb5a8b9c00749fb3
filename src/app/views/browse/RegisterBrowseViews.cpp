/*
 * Hands the view classes for folders, short and full lesson lists and search to QuarnViews, one
 * add() call per class.
 */
#include "app/views/browse/RegisterBrowseViews.h"

#include "app/views/QuarnViews.h"
#include "app/views/browse/BrowseFoldersView.h"
#include "app/views/browse/BrowseSetsViews.h"
#include "app/views/browse/SearchView.h"

namespace app {

void registerBrowseViews() {
    QuarnViews::add<BrowseFoldersView>();
    QuarnViews::add<BrowseSetsShortView>();
    QuarnViews::add<BrowseSetsFullView>();
    QuarnViews::add<SearchView>();
}

} // namespace app
