#pragma once

#include <functional>
#include <memory>

class QSoundEffect;

namespace app {

// The short sound played before every recording. play() always reports the end, also when the
// sound cannot be played (no output device, a broken file), so a recording never waits for it.
class SignalSound {
public:
    virtual ~SignalSound() = default;
    virtual void play(std::function<void()> onFinished) = 0;

    // The sound of every recorder; tests put one of their own in its place.
    static std::shared_ptr<SignalSound> shared();
    static void setShared(std::shared_ptr<SignalSound> sound);
};

// The built-in sound file, played through Qt Multimedia.
class EffectSignalSound final : public SignalSound {
public:
    static inline const char* SOURCE = "qrc:/sounds/signal.wav";
    // Longer than the sound; reports the end when the device never says it stopped.
    static constexpr int GIVE_UP_MS = 2000;

    EffectSignalSound();
    ~EffectSignalSound() override;
    void play(std::function<void()> onFinished) override;

private:
    void finish();

    std::unique_ptr<QSoundEffect> m_effect;
    std::function<void()> m_onFinished;
    std::shared_ptr<int> m_run; // one per play, so a late notice of an earlier play is dropped
};

} // namespace app
