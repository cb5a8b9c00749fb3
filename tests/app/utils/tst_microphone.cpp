// The conversion of what a capture device offers into the speech format, and the level of a block.
#include "app/utils/Microphone.h"

#include <QtTest>

#include <QtEndian>
#include <cmath>

using namespace app;

namespace {

QAudioFormat format(int rate, int channels, QAudioFormat::SampleFormat sample) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(sample);
    return f;
}

// Writes each value low byte first, so 16384 becomes the bytes 00 40.
QByteArray int16(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) {
        char b[2];
        qToLittleEndian(qint16(v), b);
        out.append(b, 2);
    }
    return out;
}

// Copies the floats as they lie in memory, in the byte order of the machine running the test.
QByteArray floats(const std::vector<float>& values) {
    return QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float)));
}

// Lengths must match exactly, while each sample may be off by 1e-4 to allow for rounding in the
// conversion.
bool near(const std::vector<float>& got, const std::vector<float>& want) {
    if (got.size() != want.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > 1e-4f)
            return false;
    return true;
}

QString show(const std::vector<float>& v) {
    QStringList parts;
    for (float f : v)
        parts << QString::number(f);
    return parts.join(", ");
}

} // namespace

class TestMicrophone : public QObject {
    Q_OBJECT
private slots:
    void conversion_data() {
        QTest::addColumn<QAudioFormat>("input");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::vector<float>>("out");
        QTest::newRow("speech format passes through")
            << format(16000, 1, QAudioFormat::Float) << floats({0.5f, -0.25f, 1.f}) << std::vector<float>{0.5f, -0.25f, 1.f};
        // Two channels make one sample, the mean of both: 16384 / 32768 is 0.5, and with 0 beside
        // it the result is 0.25. The second frame holds -0.5 twice and stays -0.5.
        QTest::newRow("16-bit stereo is mixed down")
            << format(16000, 2, QAudioFormat::Int16) << int16({16384, 0, -16384, -16384})
            << std::vector<float>{0.25f, -0.5f};
        // Unsigned samples are centred on 128: 0xC0 is 192, and (192 - 128) / 128 is 0.5.
        QTest::newRow("8-bit unsigned")
            << format(16000, 1, QAudioFormat::UInt8) << QByteArray("\x80\xC0\x40", 3) << std::vector<float>{0.f, 0.5f, -0.5f};
        // The length is given explicitly because the bytes begin with zeros, which would otherwise
        // end the string. Read low byte first they are 2^30, half of the 2^31 full scale.
        QTest::newRow("32-bit integers")
            << format(16000, 1, QAudioFormat::Int32) << QByteArray("\x00\x00\x00\x40", 4) << std::vector<float>{0.5f};
        // Three samples give five, not six: the midpoints lie between neighbours, and the last
        // sample has no successor yet.
        QTest::newRow("8 kHz is interpolated up")
            << format(8000, 1, QAudioFormat::Float) << floats({0.f, 1.f, 0.f}) << std::vector<float>{0.f, 0.5f, 1.f, 0.5f, 0.f};
    }
    void conversion() {
        QFETCH(QAudioFormat, input);
        QFETCH(QByteArray, bytes);
        QFETCH(std::vector<float>, out);
        SampleConverter converter(input, 16000);
        std::vector<float> got;
        converter.convert(bytes.constData(), bytes.size(), got);
        QVERIFY2(near(got, out), qPrintable(show(got)));

        // The same bytes a byte at a time give the same samples: split frames and the
        // resampling position carry over from block to block.
        converter.reset();
        std::vector<float> pieces;
        // convert() appends to its output, so the pieces add up. A stereo 16-bit frame takes four
        // bytes, so the converter has to keep the first three until the fourth arrives.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            converter.convert(bytes.constData() + i, 1, pieces);
        QVERIFY2(near(pieces, out), qPrintable(show(pieces)));
    }

    // A 48 kHz device: low-passed below 8 kHz, then every third sample. Speech frequencies pass,
    // a 12 kHz tone (which plain decimation would fold onto 4 kHz at full strength) is stopped,
    // and blocks of any size give the same samples.
    void fasterDeviceIsLowPassedBeforeDecimating_data() {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        // The bounds apply to the ratio of output level to input level, so 0.05 means that at most
        // 5 percent of the tone remains.
        QTest::newRow("steady level") << 0.0 << 0.99 << 1.01;
        QTest::newRow("1 kHz passes") << 1000.0 << 0.9 << 1.1;
        QTest::newRow("3 kHz passes") << 3000.0 << 0.9 << 1.1;
        QTest::newRow("12 kHz is stopped") << 12000.0 << 0.0 << 0.05;
        QTest::newRow("20 kHz is stopped") << 20000.0 << 0.0 << 0.02;
    }
    void fasterDeviceIsLowPassedBeforeDecimating() {
        QFETCH(double, hertz);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        std::vector<float> in(48000);
        // At 0 Hz the sine would be zero throughout and the ratio below 0 / 0, so a constant 0.5
        // stands in.
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = hertz == 0 ? 0.5f : float(0.5 * std::sin(2 * M_PI * hertz * double(i) / 48000.0));
        const QByteArray bytes = floats(in);
        SampleConverter converter(format(48000, 1, QAudioFormat::Float), 16000);
        std::vector<float> out;
        converter.convert(bytes.constData(), bytes.size(), out);
        QCOMPARE(out.size(), size_t(16000));
        // The level after the filter has settled (the first 10 ms left out), against the input's.
        auto rms = [](const std::vector<float>& v, size_t from) {
            double sum = 0;
            for (size_t i = from; i < v.size(); ++i)
                sum += double(v[i]) * v[i];
            return std::sqrt(sum / double(v.size() - from));
        };
        // 160 samples at 16 kHz and 480 at 48 kHz both last 10 ms, so the two levels cover the
        // same stretch of time.
        const double ratio = rms(out, 160) / rms(in, 480);
        QVERIFY2(ratio >= lowest && ratio <= highest, qPrintable(QString::number(ratio)));

        converter.reset();
        std::vector<float> pieces;
        // 1003 is not a multiple of four, so blocks end in the middle of a float. The last block
        // is shorter: 191 full ones leave 427 of the 192000 bytes.
        for (qsizetype at = 0; at < bytes.size(); at += 1003)
            converter.convert(bytes.constData() + at, std::min<qsizetype>(1003, bytes.size() - at), pieces);
        QVERIFY(near(pieces, out));
    }

    void resamplingKeepsTheDuration() {
        // One second at 44.1 kHz in blocks of 1000 frames is one second at 16 kHz.
        SampleConverter converter(format(44100, 1, QAudioFormat::Float), 16000);
        std::vector<float> block(1000, 0.25f), got;
        for (int i = 0; i < 44; ++i)
            converter.convert(reinterpret_cast<const char*>(block.data()), 4000, got);
        // 44 blocks of 1000 frames and these 100 frames, at four bytes each, make the 44100 frames
        // of one second.
        converter.convert(reinterpret_cast<const char*>(block.data()), 400, got);
        // One output sample spans 2.75625 input frames, so the count may differ by one at the end
        // of the input.
        QVERIFY2(std::abs(int(got.size()) - 16000) <= 1, qPrintable(QString::number(got.size())));
    }

    void activityLevel_data() {
        QTest::addColumn<float>("peak");
        QTest::addColumn<int>("level");
        QTest::newRow("silence") << 0.f << 0;
        QTest::newRow("-60 dB") << 0.001f << 0;
        // The rows fit a scale that is linear in decibels from -60 to 0: -40 dB is a third of the
        // way, 33, and -20 dB two thirds, rounded to 67. Values outside it are held at 0 and 100.
        QTest::newRow("-40 dB") << 0.01f << 33;
        QTest::newRow("-20 dB") << 0.1f << 67;
        QTest::newRow("full scale") << 1.f << 100;
        QTest::newRow("beyond") << 3.f << 100;
    }
    void activityLevel() {
        QFETCH(float, peak);
        QFETCH(int, level);
        // The largest magnitude is negative on purpose. For a peak of 0.1, looking at positive
        // samples only would find 0.05, about -26 dB, and give 57 instead of 67.
        const std::vector<float> block{0.f, -peak, peak / 2};
        QCOMPARE(Microphone::levelOf(block), level);
    }
};

QTEST_GUILESS_MAIN(TestMicrophone)
#include "tst_microphone.moc"
