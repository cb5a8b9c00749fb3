/*
 * Picks the positions that describe a move: of five rows, loc 2 gives 1, 2, 3.
 */
#include "app/views/edit/ReorderRule.h"

namespace app {

QList<int> reorderPositions(int loc, int rows) {
    if (rows < 2 || loc < 0 || loc >= rows)
        return {};
    if (loc == 0)
        return {0, 1};
    // The last row has no follower, so two rows before it are taken: of five rows, loc 4 gives 2,
    // 3, 4. With two rows only 0 and 1 exist.
    if (loc == rows - 1)
        return loc >= 2 ? QList<int>{loc - 2, loc - 1, loc} : QList<int>{0, 1};
    return {loc - 1, loc, loc + 1};
}

} // namespace app
