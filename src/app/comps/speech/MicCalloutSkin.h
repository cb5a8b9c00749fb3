#pragma once

#include "app/comps/speech/MicCallout.h"

#include <QImage>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QVariantAnimation>

#include <memory>

class QPainter;

namespace app {

// The look of the microphone pop-up: only its pictures show (no border, frame, arrow or
// background). The inactive microphone at the back, and in front the active microphone at the
// sound level's opacity while recording, a turning spinner while recognising, and the success or
// failure mark at the end, faded in.
class MicCalloutSkin : public QObject {
    Q_OBJECT
public:
    enum class Front { Active, Spinner, Ok, Fail };
    static constexpr int TURN_MS = 1500;
    static constexpr int FADE_IN_MS = 500;

    struct Pictures {
        QImage inactive, active, spinner, ok, fail;
    };

    // Pictures default to the application's icons.
    explicit MicCalloutSkin(MicCallout& host, std::optional<Pictures> pictures = std::nullopt);
    ~MicCalloutSkin() override;

    // The height of the inactive microphone: the pop-up is that square, its corners round by half.
    int iconHeight() const { return m_pictures.inactive.height(); }
    QSize measure() const { return m_pictures.inactive.size(); }
    qreal cornerRadius() const { return iconHeight() / 2.0; }
    QPoint picturePosition(QSize content) const;

    // The per-frame check: while recording and the front's opacity is not the level's, the level
    // is marked changed and the skin updates. True when it asked for an update.
    bool frame();
    void update();

    MicCallout::State state() const { return m_state; }
    Front front() const { return m_front; }
    qreal frontOpacity() const { return m_frontOpacity; }
    qreal frontRotation() const { return m_frontRotation; }
    bool turning() const { return m_parallel && m_parallel->state() == QAbstractAnimation::Running; }
    int updates() const { return m_updates; }

    void paint(QPainter& painter, QSize content) const;

signals:
    void repaintNeeded();

private:
    const QImage& frontPicture() const;
    void playFadeIn();

    MicCallout& m_host;
    Pictures m_pictures;
    MicCallout::State m_state = MicCallout::State::Recording;
    bool m_levelChanged = false;
    Front m_front = Front::Active;
    qreal m_frontOpacity = MicCallout::START_LEVEL / 100.0;
    qreal m_frontRotation = 0;
    std::unique_ptr<QParallelAnimationGroup> m_parallel;
    QPointer<QVariantAnimation> m_fadeIn;
    std::unique_ptr<QVariantAnimation> m_soloFade;
    int m_updates = 0;
};

} // namespace app
