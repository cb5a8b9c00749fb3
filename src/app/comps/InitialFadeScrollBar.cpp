/*
 * Runs a scroll bar's start as two phases, a hold timed by a single tick of the timer and then a
 * fade animation, and keeps the resulting visibility, layout, scale and alpha for whoever draws
 * the bar. The setters do nothing during the hold and afterwards emit changed() only for a new
 * value. An alpha of exactly 1 cuts either phase short through cleanUp.
 */
#include "app/comps/InitialFadeScrollBar.h"

namespace app {

InitialFadeScrollBar::InitialFadeScrollBar(Qt::Orientation orientation, QObject* parent)
    : QObject(parent), m_orientation(orientation) {
    m_timer.setInterval(HOLD_MS);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        m_hold = false;
        startFade();
    });
    m_timer.start();
}

InitialFadeScrollBar::~InitialFadeScrollBar() = default;

// A running fade means the timer has already ended the hold, so only the animation needs stopping;
// otherwise the hold itself is ended.
void InitialFadeScrollBar::cleanUp() {
    if (m_fade) {
        // Stopped, not finished: the bar stays as the scroller wants it.
        auto fade = std::move(m_fade);
        // Disconnected before the stop, so that nothing more from this animation reaches the bar's
        // alpha or fadeEnded.
        fade->disconnect(this);
        fade->stop();
        return;
    }
    m_timer.stop();
    m_hold = false;
}

void InitialFadeScrollBar::startFade() {
    m_fade = std::make_unique<QVariantAnimation>();
    m_fade->setStartValue(FADE_FROM);
    m_fade->setEndValue(FADE_TO);
    m_fade->setDuration(FADE_MS);
    connect(m_fade.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_alpha = value.toDouble();
        emit changed();
    });
    connect(m_fade.get(), &QVariantAnimation::finished, this, [this] { fadeEnded(); });
    m_fade->start();
}

// Alpha drops from the fade's last 0.1 to 0. The fields are written directly so that listeners get
// one changed() for the whole set.
void InitialFadeScrollBar::fadeEnded() {
    m_alpha = 0;
    m_visible = false;
    m_includeInLayout = false;
    m_scaleX = 0;
    m_scaleY = 0;
    // Forgotten after the finished signal has returned.
    if (m_fade) {
        m_fade->disconnect(this);
        m_fade.release()->deleteLater();
    }
    emit changed();
}

void InitialFadeScrollBar::setVisible(bool visible) {
    if (m_hold || m_visible == visible)
        return;
    m_visible = visible;
    emit changed();
}

void InitialFadeScrollBar::setIncludeInLayout(bool include) {
    if (m_hold || m_includeInLayout == include)
        return;
    m_includeInLayout = include;
    emit changed();
}

void InitialFadeScrollBar::setScaleX(double scale) {
    if (m_hold || m_scaleX == scale)
        return;
    m_scaleX = scale;
    emit changed();
}

void InitialFadeScrollBar::setScaleY(double scale) {
    if (m_hold || m_scaleY == scale)
        return;
    m_scaleY = scale;
    emit changed();
}

void InitialFadeScrollBar::setAlpha(double alpha) {
    // Comes before the hold check so that 1 gets through. During the hold alpha is still 1, so the
    // hold ends without a changed(); at 0.5 in the fade, the animation stops, 1 is stored and
    // changed() is emitted.
    if (alpha == 1.0)
        cleanUp();
    else if (m_hold)
        return;
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    emit changed();
}

} // namespace app
