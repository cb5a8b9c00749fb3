/*
 * Builds a complete WAVE file in memory: a 44-byte header written field by field, then one 16-bit
 * value for each two input samples. The put helpers write at a pointer and return the place after
 * it, so the order of their calls is the layout of the file. The byte order picks one of two
 * sample loops at compile time; an odd last sample goes through toPcm16 in both cases.
 */
#include "app/utils/WaveEncoder.h"

#include <QSysInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace app {

namespace {

char* putU32(char* at, quint32 value) {
    qToLittleEndian(value, at);
    return at + 4;
}

char* putU16(char* at, quint16 value) {
    qToLittleEndian(value, at);
    return at + 2;
}

// The array of five includes the terminating zero, which is not copied.
char* putTag(char* at, const char (&tag)[5]) {
    std::memcpy(at, tag, 4);
    return at + 4;
}

} // namespace

qint16 WaveEncoder::toPcm16(double first, double second, bool pair, double volume) {
    const double scale = 32767.0 * volume;
    double value = first * scale;
    // At volume 1, 0.5 and 0.25 become 16383.5 and 8191.75; their mean 12287.625 is cut to 12287.
    if (pair)
        value = (value + second * scale) / 2.0;
    value = std::trunc(value);
    if (!(value == value)) // NaN from a broken device: silence
        return 0;
    if (value > 32767.0)
        return 32767;
    if (value < -32768.0)
        return -32768;
    return static_cast<qint16>(value);
}

const QByteArray& WaveEncoder::encode(std::span<const float> samples, quint16 channels, quint16 bits,
                                      quint32 rate) {
    const qsizetype count = qsizetype(samples.size());
    // Rounds up for a lone last sample: 5 samples give 3 values, 6 bytes.
    const quint32 dataSize = quint32(2 * ((count + 1) / 2));
    m_output.resize(HEADER_SIZE + qsizetype(dataSize));
    char* at = m_output.data();

    at = putTag(at, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 and not 44.
    at = putU32(at, 36 + dataSize);
    at = putTag(at, "WAVE");
    at = putTag(at, "fmt ");
    at = putU32(at, 16);
    at = putU16(at, 1); // PCM
    at = putU16(at, channels);
    at = putU32(at, rate);
    at = putU32(at, rate * channels * quint32(bits / 8));
    at = putU16(at, quint16(channels * (bits / 8)));
    at = putU16(at, bits);
    at = putTag(at, "data");
    at = putU32(at, dataSize);

    const float* in = samples.data();
    const double scale = 32767.0 * m_volume;
    const qsizetype pairs = count / 2;
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The hot loop of a dictation: straight into the buffer, with the same arithmetic as
        // toPcm16 (saturating, NaN as silence).
        qint16* out = reinterpret_cast<qint16*>(at);
        for (qsizetype k = 0; k < pairs; ++k) {
            double value = (double(in[2 * k]) * scale + double(in[2 * k + 1]) * scale) * 0.5;
            value = value > 32767.0 ? 32767.0 : value;
            // NaN fails every comparison, so it passes the line above unchanged and ends as 0
            // here. The limits must come before the cast, which is undefined for values outside
            // the range of int.
            value = value >= -32768.0 ? value : (value != value ? 0.0 : -32768.0);
            out[k] = qint16(int(value));
        }
        at += 2 * pairs;
    } else {
        for (qsizetype k = 0; k < pairs; ++k)
            at = putU16(at, quint16(toPcm16(in[2 * k], in[2 * k + 1], true, m_volume)));
    }
    if (count % 2)
        putU16(at, quint16(toPcm16(in[count - 1], 0.0, false, m_volume)));
    return m_output;
}

} // namespace app
