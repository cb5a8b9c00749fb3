/*
 * Encodes short float signals and checks the WAVE bytes in two ways: against bytes worked out by
 * hand, and through a small chunk reader that knows nothing of the encoder. The encoder turns each
 * pair of input samples into one 16-bit value, so the output has half the samples, and the rate
 * passed in is that of the output. The conversion rows feed signals through encode() and compare
 * what the reader finds. The last test covers the result buffer, which the encoder owns and
 * reuses.
 */
#include "app/utils/WaveEncoder.h"

#include <QtTest>

#include <QtEndian>
#include <cmath>
#include <vector>

using namespace app;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A reader that walks the RIFF chunks the way any WAVE reader does, without assuming where they
// sit, and checks their sizes against the file.
struct WaveFile {
    // Stays false on every early return, so the other fields mean something only once this has
    // been checked.
    bool valid = false;
    quint16 format = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0, byteRate = 0;
    std::vector<qint16> samples;

    explicit WaveFile(const QByteArray& file) {
        const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
        const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
        // The length is tested first: the size field read next lies within these 12 bytes.
        if (file.size() < 12 || file.mid(0, 4) != "RIFF" || file.mid(8, 4) != "WAVE")
            return;
        // The RIFF size leaves out its own 8-byte chunk header, so a 48-byte file must say 40.
        if (u32(4) != quint32(file.size() - 8))
            return;
        bool haveFormat = false, haveData = false;
        // The condition guarantees a whole chunk header, so the id and size can be read without
        // running past the end.
        for (qsizetype at = 12; at + 8 <= file.size();) {
            const QByteArray id = file.mid(at, 4);
            const quint32 size = u32(at + 4);
            const qsizetype body = at + 8;
            // A chunk that claims more bytes than the file has makes the whole file invalid.
            if (body + qsizetype(size) > file.size())
                return;
            if (id == "fmt ") {
                format = u16(body);
                channels = u16(body + 2);
                rate = u32(body + 4);
                byteRate = u32(body + 8);
                blockAlign = u16(body + 12);
                bits = u16(body + 14);
                haveFormat = true;
            } else if (id == "data") {
                // Steps through whole 16-bit values; a single byte left at the end is ignored.
                for (quint32 i = 0; i + 1 < size; i += 2)
                    samples.push_back(qint16(u16(body + i)));
                haveData = true;
            }
            // RIFF chunks are padded to even length and the size does not count the pad byte: a
            // size of 5 moves on by 6.
            at = body + size + (size & 1);
        }
        valid = haveFormat && haveData;
    }
};

// The part of the header that is the same in the tests with one channel at 8000 Hz. Each test puts
// the RIFF size before it and the data size after it, as these depend on the number of samples.
const QByteArray kMonoHeaderMiddle = hex("66 6D 74 20 10 00 00 00 01 00 01 00 40 1F 00 00 80 3E 00 00 02 00 10 00 64 61 74 61");

} // namespace

class TestWaveEncoder : public QObject {
    Q_OBJECT
private slots:
    void noSamplesGiveABareHeader() {
        WaveEncoder encoder;
        const QByteArray file = encoder.encode({}, 1, 16, 8000);
        QCOMPARE(file, hex("52 49 46 46 24 00 00 00 57 41 56 45") + kMonoHeaderMiddle + hex("00 00 00 00"));
    }

    void threeSamplesByHand() {
        WaveEncoder encoder;
        const std::vector<float> in{0.5f, 0.5f, 0.25f};
        const QByteArray file = encoder.encode(in, 1, 16, 8000);
        QCOMPARE(file.size(), 48);
        // The pair has mean 0.5, and 0.5 x 32767 = 16383.5 is cut to 16383 (FF 3F). The last
        // sample stands alone: 0.25 x 32767 = 8191.75 gives 8191 (FF 1F). Two values make 4 data
        // bytes.
        QCOMPARE(file, hex("52 49 46 46 28 00 00 00 57 41 56 45") + kMonoHeaderMiddle + hex("04 00 00 00 FF 3F FF 1F"));
    }

    // The data are little-endian 16-bit values whatever the host's byte order: -16383 is 01 C0.
    void negativeSamplesByHand() {
        WaveEncoder encoder;
        const std::vector<float> in{-0.5f, -0.5f, -1.0f};
        const QByteArray file = encoder.encode(in, 1, 16, 8000);
        QCOMPARE(file.mid(WaveEncoder::HEADER_SIZE), hex("01 C0 01 80"));
    }

    void sampleConversion_data() {
        QTest::addColumn<std::vector<float>>("in");
        QTest::addColumn<double>("volume");
        QTest::addColumn<std::vector<qint16>>("out");
        // -16383.5 becomes -16383; rounding down would give -16384.
        QTest::newRow("negative pair truncates toward zero") << std::vector<float>{-0.5f, -0.5f} << 1.0 << std::vector<qint16>{-16383};
        QTest::newRow("mean of a pair") << std::vector<float>{0.5f, 0.0f} << 1.0 << std::vector<qint16>{8191};
        QTest::newRow("full scale") << std::vector<float>{1.0f, 1.0f, -1.0f, -1.0f} << 1.0 << std::vector<qint16>{32767, -32767};
        // The lone sample is not paired with a zero, which would halve it to -4095.
        QTest::newRow("odd count keeps the last alone") << std::vector<float>{0.f, 0.f, -0.25f} << 1.0 << std::vector<qint16>{0, -8191};
        QTest::newRow("volume is a gain") << std::vector<float>{0.25f, 0.25f} << 2.0 << std::vector<qint16>{16383};
        // Beyond the 16-bit range a value saturates; wrapping round would turn a loud sample
        // into its opposite, a click.
        QTest::newRow("above +1 saturates") << std::vector<float>{1.5f, 1.5f} << 1.0 << std::vector<qint16>{32767};
        // The negative side ends at -32768, one step beyond what a full-scale -1.0 gives.
        QTest::newRow("below -1 saturates") << std::vector<float>{-3.0f, -2.0f} << 1.0 << std::vector<qint16>{-32768};
        QTest::newRow("gain above 1 saturates") << std::vector<float>{0.9f, 0.8f} << 3.0 << std::vector<qint16>{32767};
        QTest::newRow("one loud lone sample") << std::vector<float>{2.0f} << 1.0 << std::vector<qint16>{32767};
        // The limit applies after averaging: (1.5 - 1.0) / 2 = 0.25 gives 8191, whereas limiting
        // each sample first would give 0.
        QTest::newRow("a loud sample averaged back into range") << std::vector<float>{1.5f, -1.0f} << 1.0 << std::vector<qint16>{8191};
        // One such value spoils the mean of its pair, so the whole pair becomes 0.
        QTest::newRow("not a number is silence") << std::vector<float>{std::nanf(""), 0.5f} << 1.0 << std::vector<qint16>{0};
    }
    void sampleConversion() {
        QFETCH(std::vector<float>, in);
        QFETCH(double, volume);
        QFETCH(std::vector<qint16>, out);
        WaveEncoder encoder(volume);
        const WaveFile file(encoder.encode(in, 1, 16, 8000));
        QVERIFY(file.valid);
        QCOMPARE(file.samples, out);
    }

    void roundTripThroughAReader() {
        // One second of a 440 Hz tone at 16 kHz comes back as 8000 samples of the same tone.
        std::vector<float> in(16000);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = float(0.8 * std::sin(2 * M_PI * 440.0 * double(i) / 16000.0));
        WaveEncoder encoder;
        const WaveFile file(encoder.encode(in, 1, 16, 8000));
        QVERIFY(file.valid);
        QCOMPARE(file.format, quint16(1));
        QCOMPARE(file.channels, quint16(1));
        QCOMPARE(file.rate, quint32(8000));
        QCOMPARE(file.byteRate, quint32(16000));
        QCOMPARE(file.blockAlign, quint16(2));
        QCOMPARE(file.bits, quint16(16));
        QCOMPARE(file.samples.size(), size_t(8000));
        for (size_t k = 0; k < file.samples.size(); ++k) {
            const double expected = 32767.0 * (in[2 * k] + in[2 * k + 1]) / 2.0;
            // Cutting off the fraction loses less than one step, hence the bound of 1. The
            // amplitude of 0.8 keeps saturation out of the comparison.
            QVERIFY2(std::abs(file.samples[k] - expected) < 1.0, qPrintable(QString::number(k)));
        }
    }

    void headerTakesWhatItIsGiven() {
        WaveEncoder encoder;
        const WaveFile file(encoder.encode(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 2, 16, 44100));
        QVERIFY(file.valid);
        QCOMPARE(file.channels, quint16(2));
        QCOMPARE(file.rate, quint32(44100));
        // Bytes per second are rate x channels x bytes per sample, here 176400.
        QCOMPARE(file.byteRate, quint32(44100 * 2 * 2));
        QCOMPARE(file.blockAlign, quint16(4));
        QCOMPARE(file.samples.size(), size_t(2)); // pairs are taken whatever the channel count
    }

    void secondCallOverwritesTheFirstResult() {
        WaveEncoder encoder;
        const QByteArray& first = encoder.encode(std::vector<float>{0.5f, 0.5f}, 1, 16, 8000);
        // QByteArray shares its data until one side writes, so this copy costs little and
        // separates when the encoder fills its buffer again.
        const QByteArray kept = first;
        const QByteArray& second = encoder.encode(std::vector<float>{-0.5f, -0.5f, 0.f, 0.f}, 1, 16, 8000);
        QCOMPARE(&first, &second);
        // Read through the first reference, the size is already that of the second result: 44
        // header bytes and two values.
        QCOMPARE(first.size(), 48);
        QCOMPARE(first.mid(44, 2), hex("01 C0"));
        // A copy taken before (as a command holds its recording) keeps its own bytes.
        QCOMPARE(kept.size(), 46);
        QCOMPARE(kept.mid(44, 2), hex("FF 3F"));
    }
};

QTEST_GUILESS_MAIN(TestWaveEncoder)
#include "tst_waveencoder.moc"
