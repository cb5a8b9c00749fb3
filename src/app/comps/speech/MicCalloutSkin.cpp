/*
 * Draws the pop-up's microphone as a fixed base with a front picture over it, whose image, opacity
 * and rotation follow the host's state. The host's changed signal calls update, or, while
 * recording, frame, which goes on to update only for a new level. Animations start and stop only
 * when update finds that the state differs from m_state. They write the opacity and rotation
 * fields and emit repaintNeeded; paint just reads those fields.
 */
#include "app/comps/speech/MicCalloutSkin.h"

#include "app/globals/QuarnIcons.h"

#include <QPainter>

namespace app {

namespace {

MicCalloutSkin::Pictures applicationPictures() {
    const QuarnIcons& icons = QuarnIcons::instance();
    // The values fill Pictures by position, so their order must follow its member order.
    return {icons.MIC_INACTIVE, icons.MIC_ACTIVE, icons.MIC_SPINNER, icons.MIC_OK, icons.MIC_FAIL};
}

} // namespace

MicCalloutSkin::MicCalloutSkin(MicCallout& host, std::optional<Pictures> pictures)
    : m_host(host), m_pictures(pictures ? *pictures : applicationPictures()) {
    connect(&m_host, &MicCallout::changed, this, [this] {
        if (m_host.recording())
            frame();
        else
            update();
    });
}

MicCalloutSkin::~MicCalloutSkin() = default;

QPoint MicCalloutSkin::picturePosition(QSize content) const {
    return {int((content.width() - iconHeight()) / 2), int((content.height() - iconHeight()) / 2)};
}

bool MicCalloutSkin::frame() {
    // Level 50 is opacity 0.5. Exact comparison works because update stores the result of this
    // same division, so an unchanged level causes no redraw.
    if (m_state == MicCallout::State::Recording && m_frontOpacity != m_host.activityLevel() / 100.0) {
        m_levelChanged = true;
        update();
        return true;
    }
    return false;
}

void MicCalloutSkin::update() {
    ++m_updates;
    const MicCallout::State now = m_host.recording()      ? MicCallout::State::Recording
                                  : m_host.recognizing() ? MicCallout::State::Recognizing
                                                          : MicCallout::State::Done;
    const bool changed = now != m_state;
    m_state = now;
    if (now == MicCallout::State::Recording && m_levelChanged) {
        m_levelChanged = false;
        m_frontOpacity = m_host.activityLevel() / 100.0;
    } else if (now == MicCallout::State::Recognizing && changed) {
        m_front = Front::Spinner;
        m_frontRotation = 0;
        m_frontOpacity = 1;
        m_parallel = std::make_unique<QParallelAnimationGroup>();
        auto* turn = new QVariantAnimation(m_parallel.get());
        turn->setStartValue(0.0);
        turn->setEndValue(360.0);
        turn->setDuration(TURN_MS);
        // A loop count of -1 keeps the spinner turning until the group is stopped; the fade beside
        // it runs once.
        turn->setLoopCount(-1);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_frontRotation = v.toDouble();
            emit repaintNeeded();
        });
        auto* fade = new QVariantAnimation(m_parallel.get());
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(FADE_IN_MS);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_frontOpacity = v.toDouble();
            emit repaintNeeded();
        });
        m_parallel->addAnimation(turn);
        m_parallel->addAnimation(fade);
        m_parallel->start();
    } else if (now == MicCallout::State::Done && changed) {
        // The group is stopped before the fields are reset, or the endless turn would go on
        // rotating the success or failure mark.
        if (m_parallel)
            m_parallel->stop();
        m_front = m_host.recognitionSuccessful() ? Front::Ok : Front::Fail;
        m_frontRotation = 0;
        m_frontOpacity = 1;
        playFadeIn();
    }
    emit repaintNeeded();
}

void MicCalloutSkin::playFadeIn() {
    // Replacing the pointer destroys an earlier fade, so no two solo fades write the opacity at
    // once.
    m_soloFade = std::make_unique<QVariantAnimation>();
    m_soloFade->setStartValue(0.0);
    m_soloFade->setEndValue(1.0);
    m_soloFade->setDuration(FADE_IN_MS);
    connect(m_soloFade.get(), &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_frontOpacity = v.toDouble();
        emit repaintNeeded();
    });
    m_soloFade->start();
}

const QImage& MicCalloutSkin::frontPicture() const {
    switch (m_front) {
    case Front::Active: return m_pictures.active;
    case Front::Spinner: return m_pictures.spinner;
    case Front::Ok: return m_pictures.ok;
    case Front::Fail: return m_pictures.fail;
    }
    return m_pictures.active;
}

void MicCalloutSkin::paint(QPainter& painter, QSize content) const {
    const QPoint at = picturePosition(content);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The base is drawn before the opacity is set, so it does not fade with the front.
    painter.drawImage(at, m_pictures.inactive);
    const QImage& front = frontPicture();
    painter.setOpacity(m_frontOpacity);
    // Rotation is about the painter's origin, so the origin moves to the picture's centre first. A
    // 60 x 60 front at (20, 20) has its centre at (50, 50) and is drawn from (-30, -30).
    const QPointF centre = QPointF(at) + QPointF(front.width() / 2.0, front.height() / 2.0);
    painter.translate(centre);
    painter.rotate(m_frontRotation);
    painter.drawImage(QPointF(-front.width() / 2.0, -front.height() / 2.0), front);
    painter.restore();
}

} // namespace app
