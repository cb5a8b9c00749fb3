#pragma once

#include "platform/ui/Component.h"

namespace platform::ui {

// A single line of text cut to its width with a trailing ellipsis, optionally drawn twice with
// a shadow copy ("textShadowColor" at "textShadowAlpha", shadowOffset pixels lower).
// Styles: the font properties, "color", "textAlign" (left, center, right).
class Label : public Component {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text as shown: the full text, or its cut form when it does not fit.
    QString displayedText() const;
    bool isTruncated() const { return displayedText() != m_text; }

    void setShadowOffset(qreal dy) { m_shadowOffset = dy; update(); }
    qreal shadowOffset() const { return m_shadowOffset; }
    void setShadowVisible(bool visible) { m_shadowVisible = visible; update(); }
    bool isShadowVisible() const { return m_shadowVisible; }

    Qt::Alignment alignment() const;

protected:
    std::unique_ptr<Skin> makeDefaultSkin() const override;

private:
    QString m_text;
    qreal m_shadowOffset = 1;
    bool m_shadowVisible = true;
};

class LabelSkin : public SkinFor<Label> {};

class DefaultLabelSkin : public LabelSkin {
public:
    QSize measure() const override;
    void paint(QPainter& p) override;
};

} // namespace platform::ui
