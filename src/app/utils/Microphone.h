#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QAudioSource;
class QIODevice;

namespace app {

// Turns blocks of raw capture data in any format the device offers into mono 32-bit float samples
// at the speech rate. A faster device rate is low-passed below the speech rate's half (a 6th-order
// Butterworth filter) before it is resampled, so that nothing above it folds back as noise. Frames
// split across blocks, the filter's state and the resampling phase carry over.
class SampleConverter {
public:
    explicit SampleConverter(const QAudioFormat& input, int outputRate);

    void convert(const char* data, qsizetype size, std::vector<float>& out);
    void reset();

private:
    float frameValue(const char* frame) const;
    float lowPass(float value);

    struct Biquad {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0; // transposed direct form II
    };
    std::vector<Biquad> m_filter; // empty: no filtering (the device runs at the speech rate or below)
    std::vector<float> m_block;

    QAudioFormat m_format;
    int m_frameBytes;
    double m_step; // input samples per output sample
    QByteArray m_partial;
    double m_position = 0; // of the next output sample, in input samples from m_previous
    float m_previous = 0;
    bool m_havePrevious = false;
};

// The device's default microphone, set up for speech: 16 kHz mono 32-bit float samples, delivered
// in blocks while a capture runs, with an activity level (0 to 100) of the last block.
class Microphone {
public:
    static constexpr int SAMPLE_RATE = 16000;

    using SampleHandler = std::function<void(std::span<const float>)>;
    using EndHandler = std::function<void()>;

    virtual ~Microphone() = default;

    // Whether the device has a microphone at all.
    virtual bool isAvailable() const = 0;
    // Starts delivering sample blocks; false when no capture could be started.
    virtual bool start(SampleHandler onSamples, EndHandler onActivityEnded) = 0;
    virtual void stop() = 0;

    // 0 to 100, from the last block delivered.
    int activityLevel() const { return m_activityLevel; }

    // The microphone of every recorder; tests put a sample source of their own in its place.
    static std::shared_ptr<Microphone> shared();
    static void setShared(std::shared_ptr<Microphone> microphone);

    // The level of a block: its peak on a 60 dB scale.
    static int levelOf(std::span<const float> samples);

protected:
    // Implementations hand every converted block through here.
    void deliver(std::span<const float> samples);

    SampleHandler m_onSamples;
    EndHandler m_onEnded;

private:
    int m_activityLevel = 0;
};

// Qt Multimedia's audio input on the default device. It asks for the speech format and converts
// when the device offers another one.
class AudioInputMicrophone final : public Microphone {
public:
    AudioInputMicrophone();
    ~AudioInputMicrophone() override;

    bool isAvailable() const override;
    bool start(SampleHandler onSamples, EndHandler onActivityEnded) override;
    void stop() override;

    static QAudioFormat speechFormat();

private:
    void readAvailable();

    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_device = nullptr;
    std::unique_ptr<SampleConverter> m_converter;
    std::vector<float> m_block;
};

} // namespace app
