#pragma once

#include <functional>

#include "platform/ui/Button.h"

#include <QList>
#include <QPointer>

namespace platform::ui {

// One entry of an options menu: a button with an icon and a label. Besides the button's states
// it shows "showsCaret" while it has the keyboard's focus.
class ViewMenuItem : public Button {
    Q_OBJECT
public:
    using Button::Button;

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// The options menu: a panel at the bottom of its window with the entries in rows of columns,
// opened and closed on demand (the MENU key). States: "normal", "disabled" (open), "closed",
// each with "AndLandscape" added while the window is wider than high.
class ViewMenu : public Component {
    Q_OBJECT
public:
    explicit ViewMenu(QWidget* parent = nullptr);

    // The menu takes the items (reparents them); an item's click closes the menu and is then
    // reported as triggered(index).
    void setItems(const QList<ViewMenuItem*>& items);
    QList<ViewMenuItem*> items() const;
    void setColumns(int columns);
    int columns() const { return m_columns; }

    void open(QWidget* window);
    void close();
    bool isOpen() const { return m_open; }

signals:
    void triggered(int index);
    void opened();
    void closed();

protected:
    QString computeState() const override;
    std::unique_ptr<Skin> makeDefaultSkin() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<ViewMenuItem>> m_items;
    int m_columns = 5;
    bool m_open = false;
};

class ViewMenuSkin : public SkinFor<ViewMenu> {
public:
    // The menu has just taken a closed state: a skin with a closing transition plays it and then
    // calls done, which hides the menu; by default the menu hides at once.
    virtual void playClose(std::function<void()> done) { done(); }
};
class ViewMenuItemSkin : public SkinFor<ViewMenuItem> {};

// The tile rule of a menu: entries in rows of `columns`, cells justified to the width, gaps
// between them. Plain so that skins and tests share it.
QList<QRect> tileLayout(int count, int columns, const QRect& area, int horizontalGap, int verticalGap);

class DefaultViewMenuSkin : public ViewMenuSkin {
public:
    QSize measure() const override;
    void layout(const QSize& size) override;
    void paint(QPainter& p) override;
};

class DefaultViewMenuItemSkin : public ViewMenuItemSkin {
public:
    void paint(QPainter& p) override;
};

} // namespace platform::ui
