#include "app/utils/Microphone.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace app {

SampleConverter::SampleConverter(const QAudioFormat& input, int outputRate)
    : m_format(input), m_frameBytes(std::max(1, input.bytesPerFrame())),
      m_step(double(std::max(1, input.sampleRate())) / double(outputRate)) {
    if (m_step > 1.0) {
        // Three biquads with the Q's of a 6th-order Butterworth low-pass, cut off a little below
        // half the output rate.
        const double fs = double(input.sampleRate());
        const double w0 = 2 * M_PI * (0.42 * outputRate) / fs;
        for (double q : {0.51763809, 0.70710678, 1.93185165}) {
            const double alpha = std::sin(w0) / (2 * q);
            const double c = std::cos(w0);
            const double a0 = 1 + alpha;
            Biquad b;
            b.b0 = (1 - c) / 2 / a0;
            b.b1 = (1 - c) / a0;
            b.b2 = b.b0;
            b.a1 = -2 * c / a0;
            b.a2 = (1 - alpha) / a0;
            m_filter.push_back(b);
        }
    }
}

float SampleConverter::lowPass(float value) {
    double x = value;
    for (Biquad& b : m_filter) {
        const double y = b.b0 * x + b.z1;
        b.z1 = b.b1 * x - b.a1 * y + b.z2;
        b.z2 = b.b2 * x - b.a2 * y;
        x = y;
    }
    return float(x);
}

void SampleConverter::reset() {
    for (Biquad& b : m_filter)
        b.z1 = b.z2 = 0;
    m_partial.clear();
    m_position = 0;
    m_previous = 0;
    m_havePrevious = false;
}

// Scales each channel to about -1 to 1 and returns their mean. Unsigned 8-bit sound has its
// silence at 128, hence the shift; a 16-bit value of -32768 becomes -1.
float SampleConverter::frameValue(const char* frame) const {
    const int channels = std::max(1, m_format.channelCount());
    const int width = m_format.bytesPerSample();
    double sum = 0;
    for (int c = 0; c < channels; ++c) {
        const char* at = frame + c * width;
        switch (m_format.sampleFormat()) {
        case QAudioFormat::UInt8:
            sum += (double(quint8(*at)) - 128.0) / 128.0;
            break;
        case QAudioFormat::Int16:
            sum += double(qFromLittleEndian<qint16>(at)) / 32768.0;
            break;
        case QAudioFormat::Int32:
            sum += double(qFromLittleEndian<qint32>(at)) / 2147483648.0;
            break;
        case QAudioFormat::Float: {
            float value;
            // Copied bytewise because the address need not be aligned for a float.
            std::memcpy(&value, at, sizeof value);
            sum += value;
            break;
        }
        default:
            break;
        }
    }
    return float(sum / channels);
}

void SampleConverter::convert(const char* data, qsizetype size, std::vector<float>& out) {
    if (m_format.sampleFormat() == QAudioFormat::Unknown)
        return;
    // Whole frames only; a split frame waits for the rest.
    QByteArray joined;
    if (!m_partial.isEmpty()) {
        joined = m_partial + QByteArray::fromRawData(data, size);
        data = joined.constData();
        size = joined.size();
    }
    const qsizetype frames = size / m_frameBytes;
    const qsizetype used = frames * m_frameBytes;
    QByteArray rest(data + used, size - used);
    if (frames > 0) {
        // y[0] is the last sample of the previous block (when there is one), then this block.
        const int offset = m_havePrevious ? 1 : 0;
        const qsizetype length = frames + offset;
        // Each input sample is read (and filtered) once.
        m_block.resize(size_t(frames));
        for (qsizetype k = 0; k < frames; ++k) {
            const float value = frameValue(data + k * m_frameBytes);
            m_block[size_t(k)] = m_filter.empty() ? value : lowPass(value);
        }
        auto y = [&](qsizetype i) { return i < offset ? m_previous : m_block[size_t(i - offset)]; };
        if (m_step == 1.0) {
            for (qsizetype i = qsizetype(m_position); i < length; ++i)
                out.push_back(y(i));
            m_position = double(length);
        } else {
            while (true) {
                const qsizetype i = qsizetype(m_position);
                const double f = m_position - double(i);
                if (i >= length || (f > 0 && i + 1 >= length))
                    break;
                const float a = y(i);
                out.push_back(f > 0 ? float(a + (y(i + 1) - a) * f) : a);
                m_position += m_step;
            }
        }
        m_previous = y(length - 1);
        m_position -= double(length - 1);
        m_havePrevious = true;
    }
    m_partial = rest;
}

namespace {
std::shared_ptr<Microphone>& sharedSlot() {
    static std::shared_ptr<Microphone> microphone;
    return microphone;
}
} // namespace

std::shared_ptr<Microphone> Microphone::shared() {
    auto& slot = sharedSlot();
    // Created on demand, so after setShared(nullptr) the next call makes a new one.
    if (!slot)
        slot = std::make_shared<AudioInputMicrophone>();
    return slot;
}

void Microphone::setShared(std::shared_ptr<Microphone> microphone) { sharedSlot() = std::move(microphone); }

int Microphone::levelOf(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // 0.001 is -60 dB, the bottom of the scale; returning here also keeps log10 away from zero.
    if (!(peak > 0.001f))
        return 0;
    const double decibels = 20.0 * std::log10(std::min(1.0f, peak));
    // Maps -60..0 dB to 0..100: a peak of 0.1 is -20 dB, giving 40 * 100 / 60, rounded to 67.
    return std::clamp(int(std::lround((decibels + 60.0) * 100.0 / 60.0)), 0, 100);
}

void Microphone::deliver(std::span<const float> samples) {
    if (samples.empty())
        return;
    // Set before the handler runs, so the handler can read the level of the block it receives. An
    // empty block leaves the former level.
    m_activityLevel = levelOf(samples);
    if (m_onSamples)
        m_onSamples(samples);
}

AudioInputMicrophone::AudioInputMicrophone() = default;

AudioInputMicrophone::~AudioInputMicrophone() { stop(); }

QAudioFormat AudioInputMicrophone::speechFormat() {
    QAudioFormat format;
    format.setSampleRate(SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

bool AudioInputMicrophone::isAvailable() const { return !QMediaDevices::defaultAudioInput().isNull(); }

bool AudioInputMicrophone::start(SampleHandler onSamples, EndHandler onActivityEnded) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        return false;
    QAudioFormat format = speechFormat();
    // The device's own format is the fallback; the converter is built for whichever format is
    // chosen.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    m_converter = std::make_unique<SampleConverter>(format, SAMPLE_RATE);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_onSamples = std::move(onSamples);
    m_onEnded = std::move(onActivityEnded);
    QObject::connect(m_source.get(), &QAudioSource::stateChanged, m_source.get(), [this](QAudio::State state) {
        // Only a stop caused by an error is reported as an end.
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError) {
            // Told after the signal has returned, so the handler may stop and drop the source.
            if (EndHandler ended = m_onEnded)
                QTimer::singleShot(0, std::move(ended));
        }
    });
    m_device = m_source->start();
    if (!m_device || m_source->error() != QAudio::NoError) {
        stop();
        return false;
    }
    QObject::connect(m_device, &QIODevice::readyRead, m_source.get(), [this] { readAvailable(); });
    return true;
}

void AudioInputMicrophone::readAvailable() {
    if (!m_device)
        return;
    const QByteArray bytes = m_device->readAll();
    // The member buffer is reused from block to block, so the span given to the handler is valid
    // only during the call.
    m_block.clear();
    m_converter->convert(bytes.constData(), bytes.size(), m_block);
    deliver(m_block);
}

void AudioInputMicrophone::stop() {
    m_onSamples = nullptr;
    m_onEnded = nullptr;
    if (m_source) {
        // Disconnected before stopping, so that a deliberate stop triggers neither the end handler
        // nor another read.
        m_source->disconnect();
        m_source->stop();
    }
    // The device belongs to the source, so the pointer is cleared before the source is destroyed.
    // With nothing running, stop() has no further effect and may be repeated.
    m_device = nullptr;
    m_source.reset();
    m_converter.reset();
}

} // namespace app
