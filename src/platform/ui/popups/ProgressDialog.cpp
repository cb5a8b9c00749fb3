/*
 * Builds a modal progress pop-up in one of two layouts: a spinner beside its message, or a message
 * above a drawn bar. The bar keeps no numbers of its own; each paint reads value and maximum back
 * from the dialog, so the setters only store clamped numbers and request a repaint.
 */
#include "platform/ui/popups/ProgressDialog.h"

#include "platform/ui/BusyIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace platform::ui {

namespace {

// The bar with the share done and, beneath it, "done/maximum" left and the percentage right.
class ProgressBarPart : public Component {
public:
    ProgressBarPart(ProgressDialog* dialog, QWidget* parent) : Component(parent), m_dialog(dialog) {
        setStyleName(QStringLiteral("popupProgress"));
    }
    QSize sizeHint() const override {
        const Styles& s = styles();
        // Bar, a gap of 8 and one line of text. paintEvent() uses the same barHeight and the same
        // 8, so the two must change together.
        return QSize(200, int(std::lround(s.scaled(QStringLiteral("barHeight"), 10))) + 8 +
                              QFontMetrics(s.font()).height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Styles& s = styles();
        const int barH = int(std::lround(s.scaled(QStringLiteral("barHeight"), 10)));
        const QRectF track(0, 0, width(), barH);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, barH / 2.0, barH / 2.0);
        p.fillPath(trackPath, s.color(QStringLiteral("trackColor"), QColor(0xD9E2EA)));
        const int max = qMax(1, m_dialog->maximum());
        const double share = qBound(0.0, double(m_dialog->value()) / max, 1.0);
        if (share > 0) {
            QPainterPath done;
            // The fill is at least as wide as the bar is high, which leaves room for its rounded
            // ends: 1% of a 200 by 10 bar is drawn 10 wide, not 2.
            done.addRoundedRect(QRectF(0, 0, qMax<double>(barH, width() * share), barH), barH / 2.0, barH / 2.0);
            p.fillPath(done, s.color(QStringLiteral("accentColor"), QColor(0x0473BB)));
        }
        p.setFont(s.font());
        p.setPen(s.color(QStringLiteral("color"), QColor(0x666666)));
        const QRect textRect(0, barH + 8, width(), height() - barH - 8);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1/%2").arg(m_dialog->value()).arg(m_dialog->maximum()));
        // Rounded down so that 100% appears only once the value reaches the maximum: 199 of 200
        // shows 99%.
        p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1%").arg(int(std::floor(share * 100))));
    }

private:
    ProgressDialog* m_dialog;
};

} // namespace

ProgressDialog::ProgressDialog(QWidget* window, Mode mode, const QString& title, const QString& message,
                               const QString& cancelText)
    : ModalPopup(window), m_mode(mode) {
    setCanceledOnTouchOutside(false);
    // Without a cancel text there is no button, and BACK must not cancel either.
    setCancelable(!cancelText.isEmpty());
    addTitle(title);
    if (mode == Mode::Spinner) {
        auto* row = new QHBoxLayout;
        m_spinner = new BusyIndicator(card());
        m_spinner->setStyleName(QStringLiteral("popupSpinner"));
        const int size = int(std::lround(m_spinner->styles().scaled(QStringLiteral("size"), 56)));
        m_spinner->setFixedSize(size, size);
        row->addWidget(m_spinner, 0, Qt::AlignVCenter);
        row->addSpacing(size / 2);
        cardLayout()->addLayout(row);
        m_message = addMessage(message, row, 1);
    } else {
        m_message = addMessage(message);
        m_bar = new ProgressBarPart(this, card());
        cardLayout()->addWidget(m_bar);
    }
    if (!cancelText.isEmpty())
        m_cancel = addButtons({cancelText}).value(0);
    else
        cardLayout()->addSpacing(int(std::lround(card()->styles().scaled(QStringLiteral("padding"), 24))) / 2);
}

void ProgressDialog::setValue(int value) {
    // Clamped to the current maximum, so raise that first: under 100, setValue(150) stores 100,
    // and a later setMaximum(200) does not bring 150 back.
    m_value = qBound(0, value, m_maximum);
    if (m_bar)
        m_bar->update();
}

void ProgressDialog::setMaximum(int maximum) {
    m_maximum = qMax(1, maximum);
    // Fits the old value to the new range and repaints: 80 under a new maximum of 50 becomes 50.
    setValue(m_value);
}

void ProgressDialog::setMessage(const QString& message) {
    m_message->setText(message);
    // An empty message is hidden above the bar, but beside the spinner it stays as the stretching
    // part of the row.
    m_message->setVisible(!message.isEmpty() || m_mode == Mode::Spinner);
    if (isShowing())
        relayout();
}

QString ProgressDialog::message() const { return m_message->text(); }

void ProgressDialog::buttonPressed(int) { cancel(); }

} // namespace platform::ui
