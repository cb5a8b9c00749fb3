#pragma once

#include <QStringList>

namespace app {

// Makes the application's skins known by name and loads its style file; call once at start,
// before the first component is shown. Returns the style file's read errors (none when fine).
QStringList registerSkins();

} // namespace app
