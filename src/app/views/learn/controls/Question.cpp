#include "app/views/learn/controls/Question.h"

#include "platform/ui/DeviceProfile.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace app {

namespace {

QFont sansFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

} // namespace

Question::Question(QWidget* parent)
    : QWidget(parent), m_fontSize(32.0 * platform::ui::Density::application() / 240.0) {
    m_doc.setDocumentMargin(0);
    m_doc.setUndoRedoEnabled(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void Question::setQuestion(const client::Question& side) {
    m_side = side;
    m_sideHidesExample = m_hideExample;
    m_built = false;
    updateGeometry();
    update();
    emit preferredHeightChanged();
}

QStringList Question::paragraphs() const {
    build();
    QStringList out;
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

void Question::build() const {
    if (m_built)
        return;
    m_built = true;
    const QString example = (!m_sideHidesExample && !m_side.examples().isEmpty()) ? m_side.examples().first() : QString();
    struct Para {
        QString text;
        qreal size;
        bool bold;
        QColor color;
    };
    const Para paras[] = {{m_side.text(), m_fontSize, true, QColor(0x222222)},
                          {m_side.hint, m_fontSize * 0.5, false, QColor(0xcccccc)},
                          {example, m_fontSize * 0.75, false, QColor(0x222222)}};
    m_doc.clear();
    QTextCursor cursor(&m_doc);
    bool first = true;
    for (const Para& p : paras) {
        QTextBlockFormat block;
        block.setAlignment(Qt::AlignHCenter);
        QTextCharFormat chars;
        chars.setFont(sansFont(p.size, p.bold));
        chars.setForeground(p.color);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(chars);
        } else {
            cursor.insertBlock(block, chars);
        }
        first = false;
        // Line breaks inside a text stay inside its paragraph.
        cursor.insertText(QString(p.text).replace(QLatin1Char('\n'), QChar::LineSeparator), chars);
    }
    m_doc.setTextWidth(width() > 0 ? width() : -1);
}

int Question::preferredHeight(int width) const {
    if (width <= 0)
        return 0;
    build();
    if (m_doc.textWidth() != width)
        m_doc.setTextWidth(width);
    return qCeil(m_doc.size().height());
}

QSize Question::sizeHint() const {
    const int w = width() > 0 ? width() : 300;
    return {w, preferredHeight(w)};
}

void Question::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    build();
    if (m_doc.textWidth() != width())
        m_doc.setTextWidth(width());
    m_doc.drawContents(&p, rect());
}

void Question::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wrapped at the new width, the text wants another height.
    const int h = preferredHeight(event->size().width());
    if (h != event->size().height()) {
        updateGeometry();
        emit preferredHeightChanged();
    }
}

} // namespace app
