#pragma once

#include "platform/ui/Callout.h"

#include <QStringList>

class QStringListModel;

namespace platform::ui {
class Button;
class List;
} // namespace platform::ui

namespace app {

// The fallback's pop-up list: the rows' texts over a cancel button, centred over the window it
// opens on, modal. A tapped row closes it with commit and the row's index as its result; the
// cancel button closes it without a result.
class ListCallout : public platform::ui::Callout {
    Q_OBJECT
public:
    explicit ListCallout(QWidget* parent = nullptr);

    // Replaces the rows; the new rows start with nothing selected.
    void setDataProvider(const QStringList& rows);
    QStringList dataProvider() const;

    // Opens modal over the window, centred.
    void openCentered(QWidget* window);

    platform::ui::List* list() const { return m_list; }
    platform::ui::Button* cancelButton() const { return m_cancel; }

private:
    platform::ui::List* m_list;
    platform::ui::Button* m_cancel;
    QStringListModel* m_model;
};

// Rounded corners of 20, no arrow, no frame or border, no shadow and no gradient: a plain light
// panel whose content fills it.
class ListCalloutSkin : public platform::ui::CalloutSkin {
public:
    static constexpr double kCornerRadius = 20;
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& painter) override;
};

} // namespace app
