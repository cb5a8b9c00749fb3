/*
 * Gives a vertical group one rounded pixel distance for its gap and paddings, with none at the
 * bottom.
 */
#include "app/comps/MainGroup.h"

#include "app/utils/SizeUtil.h"

#include <QBoxLayout>

#include <cmath>

namespace app {

MainGroup::MainGroup(QWidget* parent) : platform::ui::Group(Qt::Vertical, parent), m_gap(20 * SizeUtil::scaleFactor()) {
    // At a scale of 1.33 the layout uses 27, while gapValue() still returns 26.6.
    const int px = int(std::lround(m_gap));
    setGap(px);
    setPaddings(px, px, px, 0);
    boxLayout()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace app
