#pragma once

// Sample sources and a signal sound for the recorder's tests: nothing here needs an audio device.

#include "app/utils/Microphone.h"
#include "app/utils/SignalSound.h"

#include <QAudioFormat>
#include <QFile>
#include <QtEndian>

#include <vector>

namespace testsupport {

// A microphone fed by the test: blocks go out when the test calls feed().
class FeedMicrophone final : public app::Microphone {
public:
    bool available = true;
    bool startSucceeds = true;
    int starts = 0;
    int stops = 0;
    bool running = false;

    bool isAvailable() const override { return available; }
    bool start(SampleHandler onSamples, EndHandler onEnded) override {
        ++starts;
        if (!startSucceeds)
            return false;
        m_onSamples = std::move(onSamples);
        m_onEnded = std::move(onEnded);
        running = true;
        return true;
    }
    void stop() override {
        ++stops;
        running = false;
        m_onSamples = nullptr;
        m_onEnded = nullptr;
    }
    // Hands the samples over in blocks of 100 ms, as a device would.
    void feed(std::span<const float> samples, size_t block = 1600) {
        for (size_t at = 0; running && at < samples.size(); at += block)
            deliver(samples.subspan(at, std::min(block, samples.size() - at)));
    }
    void endActivity() {
        if (m_onEnded)
            m_onEnded();
    }
};

// A signal sound that ends when the test says so.
class ManualSignalSound final : public app::SignalSound {
public:
    int plays = 0;
    std::function<void()> pending;
    void play(std::function<void()> onFinished) override {
        ++plays;
        pending = std::move(onFinished);
    }
    void finish() {
        if (auto done = std::move(pending)) {
            pending = nullptr;
            done();
        }
    }
};

// The samples of a PCM WAVE file (8 or 16 bit) at the speech rate, through the same conversion the
// microphone uses for a device that offers another format.
inline std::vector<float> speechSamplesFromWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QAudioFormat format;
    QByteArray data;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            format.setChannelCount(qFromLittleEndian<quint16>(bytes.constData() + at + 10));
            format.setSampleRate(int(qFromLittleEndian<quint32>(bytes.constData() + at + 12)));
            const quint16 bits = qFromLittleEndian<quint16>(bytes.constData() + at + 22);
            format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        } else if (id == "data") {
            data = bytes.mid(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    std::vector<float> out;
    app::SampleConverter converter(format, app::Microphone::SAMPLE_RATE);
    converter.convert(data.constData(), data.size(), out);
    return out;
}

} // namespace testsupport
