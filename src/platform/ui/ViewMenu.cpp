/*
 * Shows a grid of buttons along the bottom edge of a window and reports which one was clicked.
 * Opening attaches the menu to the window, follows its resizes and registers with the popup stack;
 * closing undoes the registration and hides it. The open flag and the window's proportions make up
 * the menu's state. The skin measures rows of tiles, places the items in them and paints what
 * shows between them, while each item has a skin of its own.
 */
#include "platform/ui/ViewMenu.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/popups/PopupStack.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace platform::ui {

QString ViewMenuItem::computeState() const {
    const QString base = Button::computeState();
    // Focus shows only on an item that is otherwise "up"; other states, such as pressed or
    // disabled, take precedence.
    if (base == QLatin1String("up") && hasFocus())
        return QStringLiteral("showsCaret");
    return base;
}

std::unique_ptr<Skin> ViewMenuItem::makeDefaultSkin() const { return std::make_unique<DefaultViewMenuItemSkin>(); }

void ViewMenuItem::focusInEvent(QFocusEvent* event) {
    Button::focusInEvent(event);
    invalidateState();
}

void ViewMenuItem::focusOutEvent(QFocusEvent* event) {
    Button::focusOutEvent(event);
    invalidateState();
}

ViewMenu::ViewMenu(QWidget* parent) : Component(parent) { hide(); }

// Takes the items over as children. The list must hold no null and none of the present items,
// since those are deleted. Deletion is deferred because the call may come from a click on one of
// them.
void ViewMenu::setItems(const QList<ViewMenuItem*>& items) {
    for (auto& old : m_items)
        if (old)
            old->deleteLater();
    m_items.clear();
    for (int i = 0; i < items.size(); ++i) {
        ViewMenuItem* item = items[i];
        item->setParent(this);
        item->show();
        connect(item, &Button::clicked, this, [this, i] {
            // Closing first means that closed() is sent before triggered(), and a receiver finds
            // the menu already shut.
            close();
            emit triggered(i);
        });
        m_items << item;
    }
    invalidateSkin();
}

// Leaves out empty entries, so after a gap an item's position here is lower than the number
// triggered() sends for it.
QList<ViewMenuItem*> ViewMenu::items() const {
    QList<ViewMenuItem*> out;
    for (const auto& item : m_items)
        if (item)
            out << item;
    return out;
}

void ViewMenu::setColumns(int columns) {
    // At least one column, because the skin divides by this number.
    m_columns = qMax(1, columns);
    invalidateSkin();
}

void ViewMenu::open(QWidget* window) {
    if (!window)
        return;
    // Any widget of the window will do as the argument; the menu attaches to its top-level window.
    window = window->window();
    if (parentWidget() != window) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(window);
        window->installEventFilter(this);
    }
    // Set before invalidateState(), which depends on it.
    m_open = true;
    const int h = sizeHint().height();
    setGeometry(0, window->height() - h, window->width(), h);
    invalidateState();
    // Needed even if the menu was visible before, because setParent() hides a widget.
    show();
    raise();
    // BACK closes the open menu before it goes back a screen.
    PopupStack::opened(this, [this] { close(); });
    emit opened();
}

void ViewMenu::close() {
    // Keeps closed() to one per opening; a nested call also ends here, as the flag is cleared
    // before anything else runs.
    if (!m_open)
        return;
    m_open = false;
    PopupStack::closed(this);
    invalidateState();
    hide();
    emit closed();
}

bool ViewMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open) {
        const int h = sizeHint().height();
        setGeometry(0, parentWidget()->height() - h, parentWidget()->width(), h);
        // A resize can turn the window from portrait to landscape, which changes the state name.
        invalidateState();
    }
    return Component::eventFilter(watched, event);
}

QString ViewMenu::computeState() const {
    QString state = !m_open ? QStringLiteral("closed") : isEnabled() ? QStringLiteral("normal") : QStringLiteral("disabled");
    const QWidget* w = parentWidget();
    // A square window counts as portrait. A wide one gives names such as "normalAndLandscape".
    if (w && w->width() > w->height())
        state += QStringLiteral("AndLandscape");
    return state;
}

std::unique_ptr<Skin> ViewMenu::makeDefaultSkin() const { return std::make_unique<DefaultViewMenuSkin>(); }

// Rounds the edges of cells, not their widths, so rounding errors do not add up and the last
// column ends at the area's edge. A width of 100 with 3 columns and gap 1 gives cells at 0-33,
// 34-66 and 67-100, so 33, 32 and 33 wide.
QList<QRect> tileLayout(int count, int columns, const QRect& area, int hGap, int vGap) {
    QList<QRect> out;
    if (count <= 0 || columns <= 0)
        return out;
    // Rounds up: 5 items in 3 columns take 2 rows, the last one partly empty.
    const int rows = (count + columns - 1) / columns;
    const double cellW = (area.width() - hGap * (columns - 1)) / double(columns);
    const double cellH = (area.height() - vGap * (rows - 1)) / double(rows);
    for (int i = 0; i < count; ++i) {
        const int r = i / columns;
        const int c = i % columns;
        const int x0 = area.left() + int(std::lround(c * (cellW + hGap)));
        const int x1 = area.left() + int(std::lround(c * (cellW + hGap) + cellW));
        const int y0 = area.top() + int(std::lround(r * (cellH + vGap)));
        const int y1 = area.top() + int(std::lround(r * (cellH + vGap) + cellH));
        out << QRect(x0, y0, qMax(0, x1 - x0), qMax(0, y1 - y0));
    }
    return out;
}

QSize DefaultViewMenuSkin::measure() const {
    // An empty menu still gets one row. At density 320 a row is 144 high, so 6 items in 3 columns
    // measure 432 x 290, including 2 pixels for the accent line.
    const int rows = qMax(1, int((host()->items().size() + host()->columns() - 1) / host()->columns()));
    const int rowHeight = int(std::lround(72.0 * Density::application() / 160.0));
    return QSize(host()->columns() * rowHeight, rows * rowHeight + 2);
}

void DefaultViewMenuSkin::layout(const QSize& size) {
    const auto items = host()->items();
    // Starts below the accent line; the gaps of 1 let the border colour from paint() show as
    // separators.
    const QList<QRect> cells = tileLayout(int(items.size()), host()->columns(), QRect(0, 2, size.width(), size.height() - 2), 1, 1);
    for (int i = 0; i < items.size(); ++i)
        items[i]->setGeometry(cells[i]);
}

void DefaultViewMenuSkin::paint(QPainter& p) {
    const Styles& s = styles();
    p.fillRect(host()->rect(), s.color(QStringLiteral("borderColor"), QColor(0xA0A0A0)));
    p.fillRect(QRect(0, 0, host()->width(), 2), s.color(QStringLiteral("accentColor"), QColor(0x3B8FD9)));
}

void DefaultViewMenuItemSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QString state = host()->state();
    if (state == QLatin1String("disabled"))
        p.setOpacity(0.4);
    const bool lit = state == QLatin1String("down") || state == QLatin1String("showsCaret");
    p.fillRect(host()->rect(), lit ? s.color(QStringLiteral("focusColor"), QColor(0x3B8FD9))
                                   : s.color(QStringLiteral("chromeColor"), Qt::white));
    QRect area = host()->rect().adjusted(4, 4, -4, -4);
    p.setFont(s.font());
    const int textH = host()->text().isEmpty() ? 0 : QFontMetrics(p.font()).height();
    if (!host()->icon().isNull()) {
        const QSizeF is = host()->icon().deviceIndependentSize();
        const QRect iconArea = area.adjusted(0, 0, 0, -textH);
        // Shrinks to fit but never enlarges: a 96 x 48 icon in a 64 x 64 area is drawn at 64 x 32.
        const qreal k = qMin(1.0, qMin(iconArea.width() / is.width(), iconArea.height() / is.height()));
        const QSizeF fit = is * k;
        // The target is in logical units, the source in the pixmap's own pixels, so high-density
        // icons are drawn whole.
        p.drawPixmap(QRectF(iconArea.center().x() - fit.width() / 2, iconArea.center().y() - fit.height() / 2,
                            fit.width(), fit.height()),
                     host()->icon(), QRectF(QPointF(0, 0), host()->icon().size()));
    }
    if (textH > 0) {
        p.setPen(s.color(QStringLiteral("color"), QColor(0x333333)));
        const QRect label(area.left(), area.bottom() - textH, area.width(), textH);
        p.drawText(label, Qt::AlignCenter, draw::elide(host()->text(), p.font(), label.width()));
    }
}

} // namespace platform::ui
