/*
 * Setting a side only stores it and marks the built paragraphs stale. build() makes the text
 * layouts and layOut() breaks them into lines, both on demand from measuring, painting or
 * resizing. Those two are const and write mutable caches: m_built guards the paragraphs,
 * m_laidOutWidth the line breaks and the height. The widget does not give itself its new height;
 * it emits preferredHeightChanged and leaves that to its owner.
 */
#include "app/views/learn/controls/Question.h"

#include "platform/ui/DeviceProfile.h"

#include <QPainter>
#include <QResizeEvent>

namespace app {

namespace {

QFont sansFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    // Sizes are rounded only here: at density 160 the base is 21.33, which gives 21 pixels for the
    // text, 11 for the hint and 16 for the example. The floor of 1 is there because a pixel size
    // must be above zero.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

} // namespace

Question::Question(QWidget* parent)
    : QWidget(parent), m_fontSize(32.0 * platform::ui::Density::application() / 240.0) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void Question::setQuestion(const client::Question& side) {
    m_side = side;
    // Copied because build() may run much later, and a setHideExample() in between must not change
    // this side.
    m_sideHidesExample = m_hideExample;
    m_built = false;
    updateGeometry();
    update();
    emit preferredHeightChanged();
}

QStringList Question::paragraphs() const {
    build();
    QStringList out;
    for (const Paragraph& p : m_paragraphs)
        out << p.text;
    return out;
}

void Question::build() const {
    if (m_built)
        return;
    m_built = true;
    const QString example = (!m_sideHidesExample && !m_side.examples().isEmpty()) ? m_side.examples().first() : QString();
    struct Look {
        QString text;
        qreal size;
        bool bold;
        QColor colour;
    };
    const Look looks[] = {{m_side.text(), m_fontSize, true, QColor(0x222222)},
                          {m_side.hint, m_fontSize * 0.5, false, QColor(0xcccccc)},
                          {example, m_fontSize * 0.75, false, QColor(0x222222)}};
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (size_t i = 0; i < m_paragraphs.size(); ++i) {
        Paragraph& p = m_paragraphs[i];
        // Line breaks inside a text stay inside its paragraph.
        p.text = QString(looks[i].text).replace(QLatin1Char('\n'), QChar::LineSeparator);
        p.colour = looks[i].colour;
        p.layout = std::make_unique<QTextLayout>(p.text, sansFont(looks[i].size, looks[i].bold));
        p.layout->setTextOption(option);
        p.layout->setCacheEnabled(true);
    }
    // The new layouts have no lines yet. Callers ask only for widths above zero, so -1 forces the
    // next layOut() to break them.
    m_laidOutWidth = -1;
}

qreal Question::layOut(int width) const {
    build();
    if (width == m_laidOutWidth)
        return m_height;
    // y runs on through all three paragraphs, so each line's position already counts from the top
    // of the widget and paintEvent() draws every layout at (0, 0).
    qreal y = 0;
    for (Paragraph& p : m_paragraphs) {
        p.layout->beginLayout();
        for (QTextLine line = p.layout->createLine(); line.isValid(); line = p.layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        p.layout->endLayout();
    }
    m_laidOutWidth = width;
    m_height = y;
    return y;
}

int Question::preferredHeight(int width) const {
    if (width <= 0)
        return 0;
    return qCeil(layOut(width));
}

QSize Question::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    return {w, preferredHeight(w)};
}

void Question::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (width() <= 0)
        return;
    layOut(width());
    for (const Paragraph& paragraph : m_paragraphs) {
        p.setPen(paragraph.colour);
        paragraph.layout->draw(&p, QPointF(0, 0));
    }
}

void Question::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wrapped at the new width, the text wants another height.
    const int h = preferredHeight(event->size().width());
    // Once the owner has given the wanted height this is false, which ends the exchange of signal
    // and resize.
    if (h != event->size().height()) {
        updateGeometry();
        emit preferredHeightChanged();
    }
}

} // namespace app
