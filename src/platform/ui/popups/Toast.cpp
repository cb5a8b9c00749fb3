/*
 * Shows short messages over a window, fed from one queue shared by the whole process. A request
 * joins the queue, and showNext() turns the front entry into a toast, which then runs itself: fade
 * in, hold timer, fade out, and at the end it frees the shared slot and calls showNext() again.
 * The queue and the slot are plain statics without locking, so all of this belongs on the GUI
 * thread.
 */
#include "platform/ui/popups/Toast.h"

#include "platform/ui/popups/Popup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <deque>

namespace platform::ui {

namespace {

struct Waiting {
    // Becomes null if the window is destroyed while the text waits; showNext() then skips the
    // entry.
    QPointer<QWidget> window;
    QString text;
    int holdMs;
};

std::deque<Waiting>& queue() {
    static std::deque<Waiting> q;
    return q;
}

QPointer<Toast>& shown() {
    static QPointer<Toast> t;
    return t;
}

} // namespace

bool Toast::show(QWidget* window, const QString& text, Duration duration) {
    if (!window)
        return false;
    loadPopupStyles();
    queue().push_back({window->window(), text, duration == Duration::Long ? kLongMs : kShortMs});
    // A toast on screen calls showNext() when it ends, so only an empty slot needs a push here.
    if (!shown())
        showNext();
    return true;
}

Toast* Toast::current() { return shown().data(); }

int Toast::pending() { return int(queue().size()); }

void Toast::clearAll() {
    queue().clear();
    if (Toast* t = shown()) {
        // Emptied before the toast is deleted, so that its destructor does not take it for the
        // current one and ask for a successor.
        shown() = nullptr;
        t->hide();
        t->deleteLater();
    }
}

void Toast::showNext() {
    while (!queue().empty()) {
        Waiting next = queue().front();
        queue().pop_front();
        if (!next.window)
            continue;
        auto* toast = new Toast(next.window, next.text, next.holdMs);
        shown() = toast;
        toast->start();
        return;
    }
}

Toast::Toast(QWidget* window, const QString& text, int holdMs) : Component(window), m_text(text), m_holdMs(holdMs) {
    setStyleName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    window->installEventFilter(this);
    m_hold.setSingleShot(true);
    connect(&m_hold, &QTimer::timeout, this, &Toast::fadeOut);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toReal();
        update();
    });
}

Toast::~Toast() {
    // Gone with its window: the next one (over another window, or dropped) takes its turn.
    if (shown() == this) {
        shown() = nullptr;
        // Queued because the parent window may be in the middle of its own destruction; the next
        // toast is built from the event loop instead.
        QMetaObject::invokeMethod(qApp, &Toast::showNext, Qt::QueuedConnection);
    }
}

void Toast::start() {
    place();
    QWidget::show();
    raise();
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    m_fade.setDuration(kFadeInMs);
    // Single-shot because fadeOut() reuses this animation; a lasting connection would start the
    // hold again after the fade-out. A short toast thus lives 150 + 2000 + 300 = 2450 ms.
    connect(&m_fade, &QVariantAnimation::finished, this, [this] { m_hold.start(m_holdMs); },
            Qt::SingleShotConnection);
    m_fade.start();
}

void Toast::fadeOut() {
    m_fade.stop();
    m_fade.setStartValue(m_opacity);
    m_fade.setEndValue(0.0);
    m_fade.setDuration(kFadeOutMs);
    connect(&m_fade, &QVariantAnimation::finished, this, [this] {
        hide();
        // With the slot freed here, the destructor that deleteLater() brings on finds another
        // toast or none in it and does not call showNext() a second time.
        if (shown() == this)
            shown() = nullptr;
        deleteLater();
        showNext();
    }, Qt::SingleShotConnection);
    m_fade.start();
}

void Toast::place() {
    QWidget* window = parentWidget();
    if (!window)
        return;
    const Styles& s = styles();
    const QFont font = s.font();
    const QFontMetrics fm(font);
    const int padX = int(std::lround(s.scaled(QStringLiteral("paddingLeft"), 28)));
    const int padY = int(std::lround(s.scaled(QStringLiteral("paddingTop"), 16)));
    // With unscaled defaults in a 400 by 800 window, text may be 320 - 56 = 264 wide. Text
    // measuring 100 by 20 gives a toast of 156 by 52 at x 122, y 800 - 96 - 52 = 652.
    const int maxTextWidth = int(window->width() * 0.8) - 2 * padX;
    const QRect textRect = fm.boundingRect(QRect(0, 0, qMax(1, maxTextWidth), 10000),
                                           Qt::TextWordWrap | Qt::AlignHCenter, m_text);
    const int w = textRect.width() + 2 * padX;
    const int h = textRect.height() + 2 * padY;
    const int bottom = int(window->height() * s.number(QStringLiteral("bottomRatio"), 0.12));
    setGeometry((window->width() - w) / 2, window->height() - bottom - h, w, h);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    const Styles& s = styles();
    QPainterPath path;
    const double radius = s.scaled(QStringLiteral("cornerRadius"), 24);
    // Half the height is the largest useful radius: a toast 40 high gets 20 instead of 24.
    path.addRoundedRect(QRectF(rect()), qMin(radius, height() / 2.0), qMin(radius, height() / 2.0));
    QColor bg = s.color(QStringLiteral("backgroundColor"), QColor(0x333333));
    bg.setAlphaF(s.number(QStringLiteral("backgroundAlpha"), 0.9));
    p.fillPath(path, bg);
    p.setFont(s.font());
    p.setPen(s.color(QStringLiteral("color"), Qt::white));
    const int padX = int(std::lround(s.scaled(QStringLiteral("paddingLeft"), 28)));
    p.drawText(rect().adjusted(padX, 0, -padX, 0), Qt::AlignCenter | Qt::TextWordWrap, m_text);
}

bool Toast::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // A widget added later would cover the toast. The raise is queued because the event arrives
    // while the child is still being set up, and it lapses if the toast is destroyed first.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
    return Component::eventFilter(watched, event);
}

} // namespace platform::ui
