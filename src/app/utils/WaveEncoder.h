#pragma once

#include <QByteArray>

#include <span>

namespace app {

// Turns microphone samples (32-bit floats, nominally -1.0 to 1.0) into a RIFF WAVE file of 16-bit
// PCM samples, halving the sample rate on the way: every two consecutive samples become their mean.
// The recorder captures 16 kHz and uploads encode(samples, 1, 16, 8000).
//
// The encoder reuses its own buffers: what encode() returns stays valid until the next call on the
// same encoder, which overwrites it (a copy taken before that keeps its bytes).
class WaveEncoder {
public:
    static constexpr int HEADER_SIZE = 44;

    explicit WaveEncoder(double volume = 1.0) : m_volume(volume) {}

    double volume() const { return m_volume; }
    void setVolume(double volume) { m_volume = volume; }

    // channels, bits and rate go into the header unchanged; the sample conversion is the 16-bit one.
    const QByteArray& encode(std::span<const float> samples, quint16 channels = 2, quint16 bits = 16,
                             quint32 rate = 44100);

    // One output value: the mean of the scaled pair (or the lone last sample), truncated toward
    // zero. Values beyond the 16-bit range saturate instead of wrapping round into a loud click;
    // NaN (a broken device) is silence. The one conversion of every sample.
    static qint16 toPcm16(double first, double second, bool pair, double volume) {
        const double scale = 32767.0 * volume;
        double value = first * scale;
        if (pair)
            value = (value + second * scale) / 2.0;
        if (!(value == value))
            return 0;
        if (value >= 32767.0)
            return 32767;
        if (value <= -32768.0)
            return -32768;
        return static_cast<qint16>(value); // truncates toward zero
    }

private:
    double m_volume;
    QByteArray m_output;
};

} // namespace app
