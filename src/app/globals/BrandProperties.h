#pragma once

#include <QString>
#include <QStringList>

namespace app {

// Edition constants, fixed at build time.
struct BrandProperties {
    // The offered interface languages; their order is the fallback order of the texts.
    static inline const QStringList LANGUAGES = QStringLiteral("pl,en,es").split(u',');
};

} // namespace app
