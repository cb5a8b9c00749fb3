#pragma once

#include <QList>

namespace app {

// Which rows of a list tell the service where a moved row went: the row and its neighbours, in
// their new order. loc is where the row was put, rows the number of rows after the move; none for
// a list of fewer than two rows.
QList<int> reorderPositions(int loc, int rows);

} // namespace app
