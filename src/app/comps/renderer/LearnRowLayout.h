#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace app {

// Where the parts of a learn row go: the picture, the learn button (the decorator) with its
// label and count, the message with the small progress bar under it and the progress text right of
// the bar. Plain arithmetic on the parts' preferred sizes; the row applies it.
struct LearnRowLayout {
    struct Input {
        QSizeF row;                 // w x h
        qreal scale = 1;            // SizeUtil.scaleFactor
        qreal paddingLeft = 0;
        qreal paddingRight = 0;
        qreal verticalGap = 0;
        int layoutPaddingRight = 0; // by density class
        QSizeF picture;             // empty: no picture
        QSizeF decorator;           // the learn button; empty: none
        std::optional<QSizeF> label; // the learn label, when it has text
        std::optional<QSizeF> count; // the count, when it has text
        qreal messageX = 0;         // as the icon row placed the message
        std::optional<qreal> messageHeight; // when the message has text
        std::optional<QSizeF> progressText; // when it has text
    };
    struct Output {
        QRectF picture;
        QRectF decorator;
        std::optional<QRectF> label;
        std::optional<QRectF> count;
        std::optional<QPointF> message;
        QRectF bar;
        std::optional<QRectF> progressText;
    };

    // The gap between the button and the "paddingRight" margin, by density class.
    static int layoutPaddingRightFor(int densityClass);
    static Output compute(const Input& in);
};

// The pieces of the small progress bar: a green part for what is done and a grey part for the rest,
// each a rectangle with its own left and right corner radii.
struct MiniProgressBarShape {
    static constexpr qreal CORNER_RADIUS = 3;
    static inline const QColor DONE_COLOR = QColor(0x76CA3D);
    static inline const QColor REST_COLOR = QColor(0xBABCBE);

    struct Part {
        QRectF rect;
        qreal leftRadius = 0;
        qreal rightRadius = 0;
        QColor color;
        bool operator==(const Part&) const = default;
    };

    // Nothing while no progress was set.
    static QList<Part> parts(std::optional<double> progress, qreal width, qreal height);
};

} // namespace app
