/*
 * Tests compression and decompression in three formats: zlib, raw deflate and gzip. Good data must
 * survive a round trip, and damaged, cut or oversized data must come back as an error, not as
 * partial output. The error tests look for words such as "corrupt", "truncated" or "more than", so
 * that wording is part of what the functions promise. Raw deflate is cut out of zlibCompress
 * output, and Member wraps it into hand-made gzip data, so a fault in zlibCompress shows up in
 * most tests here.
 */
#include "platform/store/Compression.h"

#include <QRandomGenerator>
#include <QtTest>

#include <zlib.h>

using namespace platform;

namespace {

// Repeated so that it compresses well and still leaves a body long enough to cut and change in the
// tests below.
const QByteArray kPayload = QByteArrayLiteral("{\"folders\":[{\"id\":1,\"name\":\"Hiszpa\xc5\x84ski\"}]} ").repeated(40);

// Lowest byte first, as gzip stores its numbers: 0x12345678 becomes 78 56 34 12.
QByteArray le32(quint32 v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (8 * i)) & 0xff);
    return out;
}

quint32 crc(const QByteArray& data) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Relies on the plain zlib layout of two header bytes, the body and four checksum bytes. A stream
// with a preset dictionary would have four more bytes in front and come out wrong.
QByteArray rawDeflate(const QByteArray& data) {
    const QByteArray z = zlibCompress(data);
    return z.mid(2, z.size() - 6); // drop the zlib header and the Adler-32 trailer
}

// The bits of the gzip flag byte as RFC 1952 gives them. The three bits above FCOMMENT are
// reserved and must be zero.
enum Flag : quint8 { FTEXT = 1, FHCRC = 2, FEXTRA = 4, FNAME = 8, FCOMMENT = 16 };

// One gzip member built by hand, so that every header field and the trailer can be set or spoilt.
struct Member {
    QByteArray payload = kPayload;
    quint8 method = 8;
    quint8 flags = 0;
    // The deltas are added to the correct values, so the default of 0 gives a valid member and 1
    // spoils just that field.
    int headerCrcDelta = 0;
    quint32 crcDelta = 0;
    quint32 sizeDelta = 0;

    // Ten fixed bytes, then the optional fields in the order RFC 1952 demands: extra, name,
    // comment, header checksum. FTEXT is only a hint and adds no bytes.
    QByteArray header() const {
        QByteArray h;
        h += '\x1f';
        h += '\x8b';
        h += char(method);
        h += char(flags);
        h += le32(1700000000); // MTIME
        h += '\0';             // XFL
        h += '\x03';           // OS: Unix
        if (flags & FEXTRA) {
            // One subfield: the id AB, a length of 2 with the low byte first, and the data xy. The
            // size is given because the literal has a zero inside.
            const QByteArray extra("AB\x02\0xy", 6);
            // The field's length takes two bytes, low one first. Writing zero as the high byte
            // works only while the extra data stays below 256 bytes.
            h += char(extra.size());
            h += '\0';
            h += extra;
        }
        if (flags & FNAME)
            h += QByteArray("folders.json", 13); // with its terminating zero
        if (flags & FCOMMENT)
            h += QByteArray("a comment", 10);
        if (flags & FHCRC) {
            // The header checksum is the low 16 bits of the CRC-32 over everything before it, so
            // this step has to come last.
            const quint32 c = crc(h) + quint32(headerCrcDelta);
            h += char(c & 0xff);
            h += char((c >> 8) & 0xff);
        }
        return h;
    }
    // The CRC and the size in the trailer describe the uncompressed payload, not the deflate body.
    QByteArray bytes() const {
        return header() + rawDeflate(payload) + le32(crc(payload) + crcDelta)
               + le32(quint32(payload.size()) + sizeDelta);
    }
};

QByteArray randomBytes(int size) {
    QByteArray out(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (auto& c : out)
        c = char(gen.bounded(256));
    return out;
}

} // namespace

class TestCompression : public QObject {
    Q_OBJECT
private slots:
    // The rows range from data that cannot shrink, the random bytes, to data that shrinks almost
    // to nothing, the zeros. The empty row matters because empty data still compresses to a
    // non-empty stream.
    void roundTrips_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << kPayload;
        QTest::newRow("random") << randomBytes(300 * 1024);
        QTest::newRow("zeros") << QByteArray(1024 * 1024, '\0');
    }
    void roundTrips() {
        QFETCH(QByteArray, data);
        QCOMPARE(zlibUncompress(zlibCompress(data)).value(), data);
        QCOMPARE(gzipDecode(gzipCompress(data)).value(), data);
        QCOMPARE(inflateRaw(rawDeflate(data)).value(), data);
        QCOMPARE(gzipDecode(gzipCompress(data, 9)).value(), data);
        // Level 0 stores the data uncompressed, which takes the decoder through stored blocks.
        QCOMPARE(zlibUncompress(zlibCompress(data, 0)).value(), data);
    }

    void zlibFormatIsRfc1950() {
        const QByteArray z = zlibCompress(kPayload);
        QCOMPARE(quint8(z.at(0)) & 0x0f, 8); // deflate
        // The first two bytes, read as one big-endian number, must be a multiple of 31; 78 9C, for
        // example, is 30876 = 31 * 996.
        QCOMPARE(((quint8(z.at(0)) << 8) | quint8(z.at(1))) % 31, 0);
        // The Adler-32 trailer has its highest byte first, the reverse of the gzip trailer.
        QCOMPARE(quint32(quint8(z.at(z.size() - 4))) << 24 | quint32(quint8(z.at(z.size() - 3))) << 16
                     | quint32(quint8(z.at(z.size() - 2))) << 8 | quint32(quint8(z.at(z.size() - 1))),
                 quint32(adler32(1, reinterpret_cast<const Bytef*>(kPayload.constData()), uInt(kPayload.size()))));
        // Qt's own format puts a length in front; that is not RFC 1950.
        QVERIFY(!zlibUncompress(qCompress(kPayload)).ok());
        QCOMPARE(zlibUncompress(qCompress(kPayload).mid(4)).value(), kPayload);
        const QByteArray g = gzipCompress(kPayload);
        QCOMPARE(g.left(3), QByteArray("\x1f\x8b\x08"));
    }

    void gzipHeaderFields_data() {
        QTest::addColumn<int>("flags");
        QTest::newRow("none") << 0;
        QTest::newRow("FTEXT") << int(FTEXT);
        QTest::newRow("FEXTRA") << int(FEXTRA);
        QTest::newRow("FNAME") << int(FNAME);
        QTest::newRow("FCOMMENT") << int(FCOMMENT);
        QTest::newRow("FHCRC") << int(FHCRC);
        // With every field present the decoder also has to skip them in the right order.
        QTest::newRow("all") << int(FTEXT | FHCRC | FEXTRA | FNAME | FCOMMENT);
    }
    void gzipHeaderFields() {
        QFETCH(int, flags);
        Member m;
        m.flags = quint8(flags);
        auto decoded = gzipDecode(m.bytes());
        QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
        QCOMPARE(decoded.value(), kPayload);
    }

    void gzipRejected_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        const QByteArray good = Member{}.bytes();
        // With no flags set this is just the ten fixed bytes, so good.left(headerSize + 20) keeps
        // 20 bytes of the body.
        const qsizetype headerSize = Member{}.header().size();
        Member m;

        QTest::newRow("empty") << QByteArray() << "empty";
        QByteArray magic = good;
        magic[1] = '\x8c';
        QTest::newRow("bad magic") << magic << "corrupt";
        QTest::newRow("zlib data") << zlibCompress(kPayload) << "corrupt";
        m = Member{};
        m.method = 7;
        QTest::newRow("unknown method") << m.bytes() << "corrupt";
        m = Member{};
        m.flags = 0x20;
        QTest::newRow("reserved flag") << m.bytes() << "corrupt";
        m = Member{};
        m.flags = FHCRC | FNAME;
        m.headerCrcDelta = 1;
        QTest::newRow("bad header CRC") << m.bytes() << "corrupt";
        m = Member{};
        m.crcDelta = 1;
        QTest::newRow("bad CRC-32") << m.bytes() << "corrupt";
        m = Member{};
        m.sizeDelta = 1;
        QTest::newRow("bad ISIZE") << m.bytes() << "corrupt";
        QTest::newRow("header only, cut") << good.left(5) << "truncated";
        m = Member{};
        m.flags = FNAME;
        // The name is the last field, so dropping one byte removes its closing zero and the search
        // for it runs off the end.
        QTest::newRow("name not terminated") << m.header().chopped(1) << "truncated";
        QTest::newRow("body cut") << good.left(headerSize + 20) << "truncated";
        // The deflate body is complete here and only the CRC and size are gone, so the end of the
        // body must not be taken for the end of the member.
        QTest::newRow("no trailer") << good.chopped(8) << "truncated";
        QTest::newRow("trailer cut") << good.chopped(1) << "truncated";
        QByteArray flipped = good;
        // The XOR always changes the byte. Whether the body then fails to decode or decodes to
        // something else, the result has to be reported as corrupt.
        flipped[headerSize + 3] = char(flipped[headerSize + 3] ^ 0x55);
        QTest::newRow("body bytes changed") << flipped << "corrupt";
        // Whatever follows a member is read as the next one, so these bytes fail on the magic
        // number, while the last row has a valid header and breaks off two bytes into the body.
        QTest::newRow("garbage after the member") << good + QByteArray("garbage!") << "corrupt";
        QTest::newRow("zeros after the member") << good + QByteArray(16, '\0') << "corrupt";
        QTest::newRow("part of a second member") << good + good.left(12) << "truncated";
    }
    void gzipRejected() {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        auto decoded = gzipDecode(data);
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error().contains(reason), qPrintable(decoded.error()));
        QVERIFY(decoded.error().contains(QStringLiteral("gzip")));
    }

    // Members placed one after another decode to their payloads joined. The second has a name
    // field, so its header must be parsed in full and not assumed to be like the first.
    void gzipMembersAreJoined() {
        Member second;
        second.payload = "second";
        second.flags = FNAME;
        QCOMPARE(gzipDecode(Member{}.bytes() + second.bytes()).value(), kPayload + "second");
    }

    // zlib (RFC 1950) and raw deflate (RFC 1951) data that must not decode.
    void inflateRejected_data() {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        const QByteArray good = zlibCompress(kPayload);
        QByteArray adler = good;
        adler[adler.size() - 1] = char(adler[adler.size() - 1] ^ 1);
        QByteArray header = good;
        // Changes the header by one, so it is no longer a multiple of 31.
        header[1] = char(header[1] ^ 1);
        QTest::newRow("zlib: empty") << false << QByteArray() << "empty";
        QTest::newRow("zlib: bad Adler-32") << false << adler << "corrupt";
        QTest::newRow("zlib: bad header check") << false << header << "corrupt";
        QTest::newRow("zlib: gzip data") << false << gzipCompress(kPayload) << "corrupt";
        QTest::newRow("zlib: truncated") << false << good.left(good.size() / 2) << "truncated";
        QTest::newRow("zlib: trailer cut") << false << good.chopped(2) << "truncated";
        // Unlike gzip, zlib and raw data hold a single stream, and even one more byte is an error.
        QTest::newRow("zlib: bytes after the end") << false << good + "x" << "other bytes";
        QTest::newRow("zlib: garbage") << false << QByteArray("not compressed at all") << "corrupt";
        const QByteArray raw = rawDeflate(kPayload);
        QTest::newRow("raw: empty") << true << QByteArray() << "empty";
        QTest::newRow("raw: truncated") << true << raw.left(raw.size() / 2) << "truncated";
        QTest::newRow("raw: bytes after the end") << true << raw + "x" << "other bytes";
        // The lowest three bits of the first byte are all set: the last-block bit and block type
        // 3, which deflate reserves.
        QTest::newRow("raw: invalid block type") << true << QByteArray("\xff\xff\xff") << "corrupt";
    }
    void inflateRejected() {
        QFETCH(bool, raw);
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        auto decoded = raw ? inflateRaw(data) : zlibUncompress(data);
        QVERIFY(!decoded.ok());
        QVERIFY2(decoded.error().contains(reason), qPrintable(decoded.error()));
    }

    void outputIsBounded_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<bool>("accepted");
        // The limit counts bytes of output and is inclusive, and an empty result fits even a limit
        // of 0.
        QTest::newRow("at the limit") << qsizetype(100000) << qsizetype(100000) << true;
        QTest::newRow("one byte over") << qsizetype(100001) << qsizetype(100000) << false;
        QTest::newRow("far over") << qsizetype(10 * 1024 * 1024) << qsizetype(1000) << false;
        QTest::newRow("empty, zero limit") << qsizetype(0) << qsizetype(0) << true;
    }
    void outputIsBounded() {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, limit);
        QFETCH(bool, accepted);
        const QByteArray data(size, 'a');
        for (const auto& result : {gzipDecode(gzipCompress(data), limit), zlibUncompress(zlibCompress(data), limit),
                                   inflateRaw(rawDeflate(data), limit)}) {
            QCOMPARE(result.ok(), accepted);
            if (accepted)
                QCOMPARE(result.value().size(), size);
            else
                QVERIFY2(result.error().contains(QStringLiteral("more than")), qPrintable(result.error()));
        }
    }

    void defaultLimit() {
        const QByteArray bomb = gzipCompress(QByteArray(kDefaultMaxInflatedSize + 1, '\0'));
        // The data has to be small for the test to mean anything: the refusal comes from the
        // output size alone. Deflate shrinks by at most about 1032 to 1, so this check would also
        // fail if the default limit grew much past 100 MiB.
        QVERIFY(bomb.size() < 100 * 1024);
        auto decoded = gzipDecode(bomb);
        QVERIFY(!decoded.ok());
        QVERIFY(decoded.error().contains(QStringLiteral("more than")));
    }

    void lyingSizeFieldIsHarmless() {
        // ISIZE claims 4 GiB; nothing is allocated for it and the check fails cleanly.
        Member m;
        // Added to the real size n this gives n + (0xffffffff - n) = 0xffffffff, the largest value
        // the field can hold.
        m.sizeDelta = 0xffffffffu - quint32(m.payload.size());
        auto decoded = gzipDecode(m.bytes());
        QVERIFY(!decoded.ok());
    }
};

QTEST_GUILESS_MAIN(TestCompression)
#include "tst_compression.moc"
