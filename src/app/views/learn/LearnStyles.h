#pragma once

#include "app/utils/SizeUtil.h"
#include "platform/ui/Style.h"

#include <QString>

class QLabel;

namespace app {

// The looks of the learning screens: the style file ":/styles/learn.css" and the pictures under
// ":/learn/".
class LearnStyles {
public:
    // Loads the style file once.
    static void load();
    // The properties of one style name.
    static platform::ui::Styles resolve(const QString& styleName);
    // Font and colour of a plain label from a style name.
    static void apply(QLabel* label, const QString& styleName);
    // A picture of the learning screens by its file name without ".svg".
    static Picture picture(const QString& name);
};

} // namespace app
