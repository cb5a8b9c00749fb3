// The player's own reading of WAVE recordings: a broken file is reported as failed before any
// audio output is touched, a sound one is never taken for broken.
#include "app/learning/SoundPlayer.h"
#include "app/utils/WaveEncoder.h"

#include <QtEndian>
#include <QtTest>

#include <vector>

using namespace app;

Q_DECLARE_METATYPE(QByteArray)

namespace {

QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Writes the bytes lowest first whatever the machine's own order, as RIFF demands: 8000, which is
// 0x1F40, becomes 40 1F 00 00.
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A negative size means "write the true length"; another value is written as given, to build a
// chunk that lies about itself. The parameter is a qint64 so that 0xFFFFFFFF stays positive and is
// not taken for the default.
QByteArray chunk(const char* id, const QByteArray& body, qint64 size = -1) {
    QByteArray c = QByteArray(id, 4) + le32(quint32(size < 0 ? body.size() : size)) + body;
    // RIFF chunks start at even offsets. The filler byte is not counted in the size: 301 samples
    // give a size field of 301 and a body of 302 bytes.
    if (body.size() % 2)
        c += '\0';
    return c;
}
// Unless align is given, a frame takes the channels times the whole bytes of a sample: 2 channels
// of 16 bits make 4. Rows with 0 bits or 0 channels pass their own value, as the product would be
// 0.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int align = -1) {
    const quint16 block = quint16(align < 0 ? channels * (bits / 8) : align);
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) + le16(bits));
}
// The size counts the "WAVE" tag and the chunks but not the 8 bytes before the tag, hence the 4.
QByteArray riff(const QByteArray& chunks, qint64 size = -1) {
    return "RIFF" + le32(quint32(size < 0 ? 4 + chunks.size() : size)) + "WAVE" + chunks;
}
QByteArray samples(int n) { return QByteArray(n, '\x40'); }

} // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT

private slots:
    void wave_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("broken");

        const std::vector<float> voice(400, 0.25f);
        QTest::newRow("recorder's own, 16-bit mono 8 kHz") << WaveEncoder().encode(voice, 1, 16, 8000) << false;
        QTest::newRow("8-bit mono 11025 Hz, odd data") << riff(fmt(1, 1, 11025, 8) + chunk("data", samples(301))) << false;
        QTest::newRow("32-bit float stereo") << riff(fmt(3, 2, 44100, 32) + chunk("data", samples(800))) << false;
        QTest::newRow("list chunk before the samples") << riff(fmt(1, 2, 22050, 16) + chunk("LIST", samples(7)) + chunk("data", samples(400))) << false;
        // 402 bytes in frames of 4 are 100 whole frames and 2 bytes over. The rest is tolerated;
        // "less than one frame" below, with 3 bytes, has no whole frame and is broken.
        QTest::newRow("partial last frame") << riff(fmt(1, 2, 22050, 16) + chunk("data", samples(402))) << false;
        // False means only that the file is not reported as broken. Kinds left to the media player
        // belong here too.
        QTest::newRow("24-bit, for the media player") << riff(fmt(1, 1, 48000, 24) + chunk("data", samples(300))) << false;
        QTest::newRow("compressed kind, for the media player") << riff(fmt(0x55, 1, 22050, 0, 1) + chunk("data", samples(300))) << false;
        QTest::newRow("not a WAVE file") << QByteArray("ID3\x03\x00 not a wave") << false;

        const QByteArray good = riff(fmt(1, 1, 8000, 16) + chunk("data", samples(1000)));
        QTest::newRow("truncated") << good.left(good.size() - 100) << true;
        QTest::newRow("header only") << good.left(12) << true;
        QTest::newRow("RIFF size past the end") << riff(fmt(1, 1, 8000, 16) + chunk("data", samples(100)), 0xFFFFFFFF) << true;
        QTest::newRow("data size past the end") << riff(fmt(1, 1, 8000, 16) + chunk("data", samples(100), 5000)) << true;
        QTest::newRow("chunk size 4 GiB") << riff(fmt(1, 1, 8000, 16) + chunk("data", samples(100), 0xFFFFFFFF)) << true;
        QTest::newRow("short format chunk") << riff(chunk("fmt ", le16(1) + le16(1) + le32(8000)) + chunk("data", samples(100))) << true;
        QTest::newRow("no format chunk") << riff(chunk("data", samples(100))) << true;
        QTest::newRow("no data chunk") << riff(fmt(1, 1, 8000, 16)) << true;
        QTest::newRow("samples before format") << riff(chunk("data", samples(100)) + fmt(1, 1, 8000, 16)) << true;
        QTest::newRow("0 channels") << riff(fmt(1, 0, 8000, 16, 2) + chunk("data", samples(100))) << true;
        // 300 channels of 16 bits make frames of 600 bytes, so 1200 bytes are two whole frames and
        // the channel count alone is at fault.
        QTest::newRow("300 channels") << riff(fmt(1, 300, 8000, 16) + chunk("data", samples(1200))) << true;
        QTest::newRow("rate 0") << riff(fmt(1, 1, 0, 16) + chunk("data", samples(100))) << true;
        QTest::newRow("rate 4 GHz") << riff(fmt(1, 1, 4000000000u, 16) + chunk("data", samples(100))) << true;
        QTest::newRow("wrong block size") << riff(fmt(1, 2, 8000, 16, 3) + chunk("data", samples(120))) << true;
        QTest::newRow("no samples") << riff(fmt(1, 1, 8000, 16) + chunk("data", {})) << true;
        QTest::newRow("less than one frame") << riff(fmt(1, 2, 8000, 16) + chunk("data", samples(3))) << true;
    }
    void wave() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, broken);
        // The counter holds the number of the latest request. It starts at 1 to match play(1, ...)
        // below.
        auto latest = std::make_shared<std::atomic<quint64>>(1);
        QStringList problems;
        {
            // The worker lives in an inner block so that it is destroyed before the list its
            // failed() handler writes to. It stays on this thread, so the handler runs directly
            // inside play().
            SoundPlayerWorker worker(latest);
            connect(&worker, &SoundPlayerWorker::failed, this,
                    [&problems](const QString& message, const QString& link, qsizetype length) {
                        QCOMPARE(link, QStringLiteral("https://media.test/r.wav"));
                        QVERIFY(length > 0);
                        problems << message;
                    });
            worker.play(1, bytes, QStringLiteral("https://media.test/r.wav"));
            // Whatever the machine's output does with a sound file, it is not taken for broken.
            const bool reportedBroken = !problems.isEmpty() && problems.first().startsWith(QLatin1String("broken WAVE"));
            QCOMPARE(reportedBroken, broken);
            if (broken)
                QCOMPARE(problems.size(), 1);
            // The counter is raised before stop(2), so the number passed is again the latest.
            ++*latest;
            worker.stop(2);
        }
    }
};

QTEST_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
