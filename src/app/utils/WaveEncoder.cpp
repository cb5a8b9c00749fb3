#include "app/utils/WaveEncoder.h"

#include <QtEndian>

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

const QByteArray& WaveEncoder::encode(std::span<const float> samples, quint16 channels, quint16 bits,
                                      quint32 rate) {
    const qsizetype count = qsizetype(samples.size());
    const quint32 dataSize = quint32(2 * ((count + 1) / 2));
    m_output.resize(HEADER_SIZE + qsizetype(dataSize));
    char* at = m_output.data();

    at = putTag(at, "RIFF");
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

    // Little-endian bytes on every host, written byte-wise: no store through a cast pointer.
    const float* in = samples.data();
    const qsizetype pairs = count / 2;
    for (qsizetype k = 0; k < pairs; ++k, at += 2)
        qToLittleEndian(toPcm16(in[2 * k], in[2 * k + 1], true, m_volume), at);
    if (count % 2)
        qToLittleEndian(toPcm16(in[count - 1], 0.0, false, m_volume), at);
    return m_output;
}

} // namespace app
