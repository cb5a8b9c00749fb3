#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace app {

// Where a speech input puts its text input and its buttons inside the input's right edge: the
// speech button, then the second extra button, half an L of space, and the first extra button
// (L the input's "paddingLeft"), every button centred vertically on the input.
struct SpeechInputLayout {
    struct Input {
        qreal width = 0;          // W, the group's width
        qreal paddingRight = 0;   // R, the group's own "paddingRight"
        qreal inputPaddingLeft = 0; // L
        qreal inputHeight = 0;    // h, the input's preferred height
        std::optional<QSizeF> speech; // the speech button, when shown
        std::optional<QSizeF> first;  // the extra buttons, when made
        std::optional<QSizeF> second;
    };
    struct Output {
        QRectF input;
        std::optional<QRectF> speech;
        std::optional<QRectF> first;
        std::optional<QRectF> second;
    };

    static Output compute(const Input& in);
    // The input's right padding: 30 dp for the speech button (shown or not) and for each extra
    // button made.
    static qreal inputPaddingRight(qreal dp30, int extraButtons) { return dp30 * (1 + extraButtons); }
};

} // namespace app
