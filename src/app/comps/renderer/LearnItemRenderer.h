#pragma once

#include "app/comps/renderer/LearnRowLayout.h"
#include "app/comps/renderer/QuarnIconItemRenderer.h"

namespace app {

// The small progress bar of learn rows: green for what is done, grey for the rest.
class MiniProgressBar {
public:
    static constexpr qreal CORNER_RADIUS = MiniProgressBarShape::CORNER_RADIUS;
    static void paint(QPainter& painter, const QRectF& box, std::optional<double> progress);
};

// The rows the learner starts learning from (folders of the Learn screen, lessons of a folder):
// an icon row whose decorator is the learn button with a short label and a count on it, and a
// small progress bar with a progress text under the message. Subclasses give the texts, the
// progress and what a tap does.
class LearnItemRenderer : public QuarnIconItemRenderer {
    Q_OBJECT
public:
    static inline const QString FLASH_NO_STYLE_NAME = QStringLiteral("flashNoStyleName");
    static inline const QString LEARN_LABEL_STYLE_NAME = QStringLiteral("learnLabelStyleName");
    static inline const QString MESSAGE_STYLE_NAME = QStringLiteral("messageStyleName");
    static inline const QString MESSAGE_DISABLED_STYLE_NAME = QStringLiteral("messageDisabledStyleName");
    static inline const QString NOTHING_FOR_TODAY_STYLE_NAME = QStringLiteral("nothingForTodayStyleName");
    static inline const QString FLASH_PROGRESS_STYLE_NAME = QStringLiteral("flashProgressStyleName");

    explicit LearnItemRenderer(QObject* parent = nullptr);

    int layoutPaddingRight() const { return m_layoutPaddingRight; }

    // What the row shows for an item.
    struct Parts {
        QString learnLabel;
        QString count;
        QString countStyleProperty = FLASH_NO_STYLE_NAME;
        std::optional<double> progress;
        QString progressText;
        bool messageEnabled = true;
        bool learnButton = true;
    };
    virtual Parts partsOf(const QVariant& item) const;

    LearnRowLayout::Output learnLayout(const QVariant& item, QSize size) const;
    // The fonts the button's label and count are drawn in: their styles' fonts, made smaller
    // where a text would not fit the round button at its place.
    struct ButtonFonts {
        QFont label;
        QFont count;
    };
    ButtonFonts buttonFonts(const QVariant& item, QSize size) const;
    // The width of the round button's inside across a band of it (button coordinates).
    static qreal chordWidth(QSizeF button, qreal top, qreal bottom);

    QImage decoratorFor(const QVariant& item) const override;
    QSize measure(const QVariant& item, int width) const override;
    void paintRow(QPainter& painter, const QRect& row, const QVariant& item, const RowState& state) const override;
    QString rowKey(const QVariant& item, const RowState& state, QSize size) const override;

protected:
    QString messageStyleProperty(const QVariant& item) const override;
    QSizeF textSize(const QString& styleProperty, const QString& text) const;

private:
    LearnRowLayout::Output learnLayout(const QVariant& item, QSize size, ButtonFonts* fonts) const;
    int m_layoutPaddingRight;
};

} // namespace app
