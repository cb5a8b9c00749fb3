/*
 * Shows a pop-up list in which one entry at most is marked. A tap on a row runs its callback into
 * setSelectedIndex(), which updates m_selected and repaints the marks without sending a signal.
 * The choice is only reported when a button is pressed or the pop-up is cancelled, both of which
 * read m_selected at that moment.
 */
#include "platform/ui/popups/ListDialog.h"

#include "platform/ui/Scroller.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace platform::ui {

namespace {

// One entry: its text and a round mark, filled while selected.
class ChoiceRow : public Component {
public:
    ChoiceRow(const QString& text, std::function<void()> tapped, QWidget* parent)
        : Component(parent), m_text(text), m_tapped(std::move(tapped)) {
        setStyleName(QStringLiteral("popupChoice"));
        setFocusPolicy(Qt::NoFocus);
    }
    void setChecked(bool checked) {
        m_checked = checked;
        update();
    }
    bool isChecked() const { return m_checked; }
    QSize sizeHint() const override {
        const Styles& s = styles();
        return QSize(200, qMax(int(std::lround(s.scaled(QStringLiteral("height"), 72))),
                               QFontMetrics(s.font()).height()));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Styles& s = styles();
        if (m_pressed)
            p.fillRect(rect(), s.color(QStringLiteral("pressedColor"), QColor(0xE4EDF6)));
        const double d = s.scaled(QStringLiteral("markSize"), 30);
        // In a row 300 wide and 72 high with d = 30, the mark's square starts at (268, 21). The
        // ring's pen is 3 wide and inset by 1.5, so its stroke stays inside; the text below gets
        // 258, leaving a gap of 10.
        const QRectF mark(width() - d - 2, (height() - d) / 2, d, d);
        const QColor accent = s.color(QStringLiteral("accentColor"), QColor(0x0473BB));
        p.setPen(QPen(m_checked ? accent : s.color(QStringLiteral("markColor"), QColor(0x8A8A8A)), d / 10));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark.adjusted(d / 20, d / 20, -d / 20, -d / 20));
        if (m_checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawEllipse(mark.adjusted(d * 0.27, d * 0.27, -d * 0.27, -d * 0.27));
        }
        p.setFont(s.font());
        p.setPen(s.color(QStringLiteral("color"), QColor(0x333333)));
        const QRect textRect = rect().adjusted(0, 0, -int(d) - 12, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   QFontMetrics(s.font()).elidedText(m_text, Qt::ElideRight, textRect.width()));
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !m_pressed) {
            e->ignore();
            return;
        }
        m_pressed = false;
        update();
        // The release comes to the pressed row even when the pointer has left it, so moving off
        // before letting go cancels the tap.
        if (rect().contains(e->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    QString m_text;
    std::function<void()> m_tapped;
    bool m_checked = false;
    bool m_pressed = false;
};

} // namespace

ListDialog::ListDialog(QWidget* window, const QString& title, const QStringList& items, const QStringList& buttons,
                       int selectedIndex)
    : ModalPopup(window) {
    addTitle(title);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        // Each row captures its own index and goes through setSelectedIndex(), so the mark on the
        // former choice is cleared as well.
        auto* row = new ChoiceRow(items.at(i), [this, i] { setSelectedIndex(i); }, rows);
        rowsLayout->addWidget(row);
        m_rows << row;
    }
    auto* scroller = new Scroller(card());
    scroller->setWidget(rows);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->viewport()->setAutoFillBackground(false);
    rows->setAutoFillBackground(false);
    // The list takes its own height up to half the window; longer lists scroll.
    const int limit = window ? window->height() / 2 : 400;
    // In a window 800 high the limit is 400: five rows of 72 give a list of 360, ten would need
    // 720 and are cut to 400.
    scroller->setFixedHeight(qMin(rows->sizeHint().height(), limit));
    scroller->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    cardLayout()->addWidget(scroller, 1);
    m_buttons = addButtons(buttons);
    // Has to follow the loop that fills m_rows, as the index is checked against its size.
    setSelectedIndex(selectedIndex);
    connect(this, &ModalPopup::canceled, this, [this] { emit answered(m_selected, -1); });
}

void ListDialog::setSelectedIndex(int index) {
    // Anything outside the list means no selection: with three rows, 3 and -5 both become -1.
    m_selected = (index >= 0 && index < m_rows.size()) ? index : -1;
    for (int i = 0; i < m_rows.size(); ++i)
        static_cast<ChoiceRow*>(m_rows.at(i))->setChecked(i == m_selected);
}

void ListDialog::buttonPressed(int index) {
    // Sent before finish(), so the answer arrives ahead of closed().
    emit answered(m_selected, index);
    finish();
}

} // namespace platform::ui
