/*
 * Wraps a Qt editor as a component: the editor holds the text and the focus, while the skin paints
 * the field around it and places it inside the paddings. Calls branch on which of the two editors
 * exists, and the constructor's mode settles that for good. Focus changes are caught by an event
 * filter on the editor and turned into a component state, which the skin reads when painting. A
 * multi-line editor also gets an overlay that draws scroll bars from its line positions.
 */
#include "platform/ui/TextInput.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Draw.h"
#include "platform/ui/List.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace platform::ui {

namespace {

// The kit's scroll bar over a multi-line editor, in place of the desktop's bar with its arrows:
// drawn by the scroller skin lists have, from the editor's line positions.
class EditorBars final : public QWidget {
public:
    // The overlay is a child of the editor, which therefore deletes it. It watches the viewport to
    // stay exactly over it.
    explicit EditorBars(QPlainTextEdit* area)
        : QWidget(area), m_area(area), m_viewport(area->viewport()), m_skin(ScrollerSkin::makeDefault()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_viewport->installEventFilter(this);
        QScrollBar* bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            m_sinceScroll.restart();
            update();
        });
        // A changed range repaints but does not count as a scroll, so the time since the last
        // scroll runs on.
        connect(bar, &QScrollBar::rangeChanged, this, qOverload<>(&QWidget::update));
        m_sinceShown.start();
        follow();
    }

    // QPlainTextEdit's bar counts lines, while the skin wants pixels, so the height is shared out
    // over the lines of a page. With height 200, page 10, maximum 30 and value 15, a line is 20
    // pixels, the content 800 and the offset 300. At least one line is assumed, to avoid dividing
    // by zero.
    ScrollState state() const {
        ScrollState s;
        s.viewport = rect();
        const QScrollBar* bar = m_area->verticalScrollBar();
        const int lines = std::max(1, bar->pageStep());
        const double perLine = double(height()) / lines;
        s.contentHeight = int(std::lround(perLine * (bar->maximum() + lines)));
        s.offset = int(std::lround(perLine * bar->value()));
        s.msSinceScroll = m_sinceScroll.isValid() ? m_sinceScroll.elapsed() : -1;
        s.msSinceShown = m_sinceShown.elapsed();
        return s;
    }

protected:
    // The viewport is known from the start: it still sends events while the editor is taken
    // down, when the editor can no longer be asked for it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            follow();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ScrollState s = state();
        m_skin->paintBars(p, s);
        if (m_skin->animating(s))
            QTimer::singleShot(30, this, qOverload<>(&QWidget::update));
    }

private:
    // Viewport and overlay share the editor as parent, so the geometry can be taken over without
    // mapping.
    void follow() {
        setGeometry(m_viewport->geometry());
        raise();
    }

    QPlainTextEdit* m_area;
    QWidget* m_viewport;
    std::unique_ptr<ScrollerSkin> m_skin;
    QElapsedTimer m_sinceScroll;
    QElapsedTimer m_sinceShown;
};

} // namespace

TextInput::TextInput(Mode mode, QWidget* parent) : Component(parent), m_mode(mode) {
    setFocusPolicy(Qt::StrongFocus);
    if (mode == Mode::SingleLine)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (mode == Mode::SingleLine) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        // QLineEdit sends textEdited for the user's edits only, so this signal can be passed
        // straight on.
        connect(m_line, &QLineEdit::textEdited, this, &TextInput::textEdited);
        connect(m_line, &QLineEdit::returnPressed, this, &TextInput::enter);
    } else {
        m_area = new QPlainTextEdit(this);
        m_area->setFrameShape(QFrame::NoFrame);
        new EditorBars(m_area);
        // QPlainTextEdit's textChanged also fires for changes from code; the flag set in setText()
        // filters those out.
        connect(m_area, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_settingFromCode)
                emit textEdited(m_area->toPlainText());
        });
    }
    QWidget* e = editor();
    e->setAttribute(Qt::WA_MacShowFocusRect, false);
    e->installEventFilter(this);
    e->setAutoFillBackground(false);
    QPalette pal = e->palette();
    // A transparent base lets the background painted by the skin show through the editor.
    pal.setColor(QPalette::Base, Qt::transparent);
    e->setPalette(pal);
    // Focus given to the input lands on the editor, which is why the focused state is tracked by
    // the filter and not by the input's own focus events.
    setFocusProxy(e);
}

QWidget* TextInput::editor() const { return m_line ? static_cast<QWidget*>(m_line) : m_area; }

QString TextInput::text() const { return m_line ? m_line->text() : m_area->toPlainText(); }

// The same text is not set again in a multi-line editor, because setPlainText() would reset the
// cursor and the undo history.
void TextInput::setText(const QString& text) {
    m_settingFromCode = true;
    if (m_line)
        m_line->setText(text);
    else if (m_area->toPlainText() != text)
        m_area->setPlainText(text);
    m_settingFromCode = false;
}

QString TextInput::prompt() const { return m_line ? m_line->placeholderText() : m_area->placeholderText(); }

void TextInput::setPrompt(const QString& prompt) {
    if (m_line)
        m_line->setPlaceholderText(prompt);
    else
        m_area->setPlaceholderText(prompt);
}

// Has no effect on a multi-line input.
void TextInput::setDisplayAsPassword(bool password) {
    if (m_line)
        m_line->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void TextInput::setMaxChars(int max) {
    // Zero or less lifts the limit to 32767, QLineEdit's own default. A multi-line input ignores
    // the call.
    if (m_line)
        m_line->setMaxLength(max > 0 ? max : 32767);
}

void TextInput::setEditable(bool editable) {
    if (m_line)
        m_line->setReadOnly(!editable);
    else
        m_area->setReadOnly(!editable);
}

void TextInput::selectAll() {
    if (m_line)
        m_line->selectAll();
    else
        m_area->selectAll();
}

// Disabled wins over focused.
QString TextInput::computeState() const {
    if (!isEnabled())
        return QStringLiteral("disabled");
    return m_focused ? QStringLiteral("focused") : QStringLiteral("normal");
}

std::unique_ptr<Skin> TextInput::makeDefaultSkin() const { return std::make_unique<DefaultTextInputSkin>(); }

bool TextInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn) {
            // The flag must change before invalidateState(), since computeState() reads it. The
            // event is not consumed, so the editor still handles its focus itself.
            m_focused = true;
            invalidateState();
            emit focusIn();
        } else if (event->type() == QEvent::FocusOut) {
            m_focused = false;
            invalidateState();
            emit focusOut();
        }
    }
    return Component::eventFilter(watched, event);
}

void TextInput::focusInEvent(QFocusEvent* event) {
    Component::focusInEvent(event);
    editor()->setFocus();
}

void DefaultTextInputSkin::attached() {
    host()->editor()->setFont(styles().font());
    // Starts from the editor's present palette, so that the transparent base set by the
    // constructor is kept.
    QPalette pal = host()->editor()->palette();
    const QColor text = styles().color(QStringLiteral("color"), QColor(0x333333));
    pal.setColor(QPalette::Text, text);
    // A disabled input dims its text as its frame.
    QColor dimmed = text;
    dimmed.setAlphaF(0.5);
    // Must follow the call above that sets the text colour for all groups, which would otherwise
    // overwrite the dimmed one.
    pal.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    host()->editor()->setPalette(pal);
}

QSize DefaultTextInputSkin::measure() const {
    const QFontMetrics fm(styles().font());
    const int pad = int(std::lround(styles().scaled(QStringLiteral("padding"), 12)));
    const int lines = host()->mode() == TextInput::Mode::SingleLine ? 1 : 3;
    return QSize(fm.averageCharWidth() * 20 + 2 * pad, fm.lineSpacing() * lines + 2 * pad + 4);
}

// Only half the padding is used above and below, which leaves the editor some height beyond its
// text: in 224 x 52 with padding 12 it gets 200 x 40 at (12, 6).
void DefaultTextInputSkin::layout(const QSize& size) {
    const int pad = int(std::lround(styles().scaled(QStringLiteral("padding"), 12)));
    host()->editor()->setGeometry(QRect(QPoint(0, 0), size).adjusted(pad, pad / 2, -pad, -pad / 2));
}

void DefaultTextInputSkin::paint(QPainter& p) {
    const Styles& s = styles();
    const QString state = host()->state();
    if (state == QLatin1String("disabled"))
        p.setOpacity(0.5);
    // The outline is stroked centred on its path, so half its width falls outside; the inset of 1
    // keeps that half from being cut off at the widget's edge.
    const QRectF r = QRectF(host()->rect()).adjusted(1, 1, -1, -1);
    const qreal ellipse = s.scaled(QStringLiteral("cornerEllipse"), 12);
    p.fillPath(draw::roundRect(r, ellipse), s.color(QStringLiteral("contentBackgroundColor"), Qt::white));
    const QColor border = state == QLatin1String("focused") ? s.color(QStringLiteral("focusColor"), QColor(0x3B8FD9))
                                                            : s.color(QStringLiteral("borderColor"), QColor(0xA0A0A0));
    // One pixel up to density 160, then growing with it: 2 at 320.
    p.setPen(QPen(border, qMax(1.0, Density::application() / 160.0)));
    p.drawPath(draw::roundRect(r, ellipse));
}

} // namespace platform::ui
