#pragma once

#include "app/skins/SkinMetrics.h"
#include "platform/ui/ToggleSwitch.h"

#include <QMetaObject>

namespace app {

// The on/off switch: a rounded track in a faint outer border, a thumb that slides along it and
// coloured content sliding with the thumb: the selected label on "accentColor" left of the thumb,
// the unselected label on "errorColor" right of it. The labels are texts of the locale keys that
// the styles "selectedLabel" and "unselectedLabel" name, looked up once.
class ToggleSkin : public platform::ui::ToggleSwitchSkin {
public:
    ToggleSkin();
    ~ToggleSkin() override;

    void attached() override;
    void detached() override;
    QSize measure() const override;
    QSize measureMinimum() const override;
    void paint(QPainter& painter) override;

    const skins::ToggleMetrics& metrics() const { return m_metrics; }
    QString selectedLabel() const { return m_selectedLabel; }
    QString unselectedLabel() const { return m_unselectedLabel; }
    // Setting a label later only keeps the text.
    void setSelectedLabel(const QString& text) { m_selectedLabel = text; }
    void setUnselectedLabel(const QString& text) { m_unselectedLabel = text; }
    // The thumb's base colour in a state: "chromeColor", darkened by 60 while pressed.
    QColor thumbColor(const QString& state) const;
    // The texts the two label displays show (cut to the label width with an ellipsis).
    QString shownSelectedLabel() const;
    QString shownUnselectedLabel() const;
    skins::ToggleGeometry geometry() const;

private:
    void paintThumb(QPainter& p, const QColor& base) const;
    void paintLabel(QPainter& p, const QRectF& rect, const QString& text, bool shadow) const;
    QString shown(const QString& text) const;

    skins::ToggleMetrics m_metrics;
    QString m_selectedLabel, m_unselectedLabel;
    // The labels as shown when the children were made; a later setSelectedLabel only stores.
    QString m_selectedDisplay, m_unselectedDisplay;
    QMetaObject::Connection m_thumbMoves;
};

} // namespace app
