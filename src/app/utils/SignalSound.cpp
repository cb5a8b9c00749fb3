/*
 * Plays one signal sound and reports its end through a callback. A run can end by a missing audio
 * output, playback stopping, an error or a time limit; the first to arrive calls finish(), and the
 * others then do nothing. A new play() drops the earlier run's callback uncalled.
 */
#include "app/utils/SignalSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace app {

namespace {
std::shared_ptr<SignalSound>& sharedSlot() {
    static std::shared_ptr<SignalSound> sound;
    return sound;
}
} // namespace

std::shared_ptr<SignalSound> SignalSound::shared() {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<EffectSignalSound>();
    return slot;
}

void SignalSound::setShared(std::shared_ptr<SignalSound> sound) { sharedSlot() = std::move(sound); }

EffectSignalSound::EffectSignalSound() = default;

EffectSignalSound::~EffectSignalSound() = default;

void EffectSignalSound::play(std::function<void()> onFinished) {
    m_onFinished = std::move(onFinished);
    // After play() returns only m_run keeps this token alive, so a pending timer finds it expired
    // once the run has ended, been replaced or lost its object.
    auto run = std::make_shared<int>(0);
    m_run = run;
    std::weak_ptr<int> weak = run;
    auto finishLater = [this, weak] {
        QTimer::singleShot(0, [this, weak] {
            if (weak.lock())
                finish();
        });
    };
    if (QMediaDevices::audioOutputs().isEmpty()) {
        finishLater();
        return;
    }
    if (!m_effect) {
        m_effect = std::make_unique<QSoundEffect>();
        m_effect->setSource(QUrl(QString::fromLatin1(SOURCE)));
    }
    m_effect->disconnect();
    QObject::connect(m_effect.get(), &QSoundEffect::playingChanged, m_effect.get(), [this, finishLater] {
        if (!m_effect->isPlaying())
            finishLater();
    });
    QObject::connect(m_effect.get(), &QSoundEffect::statusChanged, m_effect.get(), [this, finishLater] {
        if (m_effect->status() == QSoundEffect::Error)
            finishLater();
    });
    QTimer::singleShot(GIVE_UP_MS, m_effect.get(), [weak, this] {
        if (weak.lock())
            finish();
    });
    m_effect->play();
}

void EffectSignalSound::finish() {
    m_run.reset();
    if (m_effect)
        m_effect->disconnect();
    // The callback is taken out before it runs, so it can call play() again without its new
    // callback being cleared.
    if (auto done = std::move(m_onFinished)) {
        m_onFinished = nullptr;
        done();
    }
}

} // namespace app
