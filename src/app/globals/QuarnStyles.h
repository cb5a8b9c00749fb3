#pragma once

#include <QString>

namespace app {

// Names of the style properties of the gradient look.
struct QuarnStyles {
    static inline const QString IN_COLOR = QStringLiteral("inColor");          // first colour of a gradient
    static inline const QString OUT_COLOR = QStringLiteral("outColor");        // second colour of a gradient
    static inline const QString BORDER_COLOR = QStringLiteral("borderColor");  // outline colour
};

} // namespace app
