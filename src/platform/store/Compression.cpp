/*
 * Packs and unpacks byte arrays in the zlib, raw deflate and gzip formats with zlib's streaming
 * calls. The public functions only pick a Wrapper; compress and decompress do the work in one loop
 * each. On every round InputFeed tops up the input, the output array is enlarged if it is full,
 * and zlib runs once. Unpacking problems come back as a failed Result whose text names the format,
 * while running out of memory goes to qBadAlloc.
 */
#include "platform/store/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

enum class Wrapper { Zlib, Raw, Gzip };

// zlib reads the format from this one number: with MAX_WBITS at 15, 15 means a zlib header, -15 no
// header at all and 31 (15 + 16) a gzip header.
int windowBits(Wrapper wrapper) {
    switch (wrapper) {
    case Wrapper::Zlib: return MAX_WBITS;
    case Wrapper::Raw: return -MAX_WBITS;
    case Wrapper::Gzip: return MAX_WBITS + 16;
    }
    return MAX_WBITS;
}

QString formatName(Wrapper wrapper) {
    switch (wrapper) {
    case Wrapper::Zlib: return QStringLiteral("zlib");
    case Wrapper::Raw: return QStringLiteral("deflate");
    case Wrapper::Gzip: return QStringLiteral("gzip");
    }
    return QString();
}

// With a 32-bit uInt this is 4294967295, so 5 GiB of input (5368709120 bytes) is fed as one full
// piece and a second of 1073741825 bytes.
constexpr qsizetype kMaxChunk = std::numeric_limits<uInt>::max();

// Hands zlib the next piece of input once it has used up the current one (zlib counts in uInt).
class InputFeed {
public:
    // Keeps only a pointer into data, so the array must outlive the feed and stay unchanged.
    explicit InputFeed(const QByteArray& data) : m_next(data.constData()), m_left(data.size()) {}
    void refill(z_stream& s) {
        // Input that zlib has not used yet must stay in place; replacing next_in now would lose
        // those bytes.
        if (s.avail_in > 0 || m_left == 0)
            return;
        const qsizetype n = std::min(m_left, kMaxChunk);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_next));
        s.avail_in = uInt(n);
        m_next += n;
        m_left -= n;
    }
    bool exhausted(const z_stream& s) const { return s.avail_in == 0 && m_left == 0; }

private:
    const char* m_next;
    qsizetype m_left;
};

QByteArray compress(const QByteArray& data, int level, Wrapper wrapper) {
    z_stream s{};
    // Levels outside zlib's range are pulled in: 12 becomes 9, and -5 becomes -1, zlib's default
    // level.
    if (deflateInit2(&s, std::clamp(level, -1, 9), Z_DEFLATED, windowBits(wrapper), 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qBadAlloc();
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))), Qt::Uninitialized);
    InputFeed feed(data);
    qsizetype produced = 0;
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        feed.refill(s);
        if (produced == out.size())
            out.resize(out.size() * 2);
        s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        s.avail_out = uInt(std::min(out.size() - produced, kMaxChunk));
        const uInt room = s.avail_out;
        // Z_FINISH is passed only once all input is consumed, since it ends the stream. Non-empty
        // data therefore takes at least two rounds, while empty data finishes directly and still
        // gives a valid stream.
        ret = deflate(&s, feed.exhausted(s) ? Z_FINISH : Z_NO_FLUSH);
        produced += room - s.avail_out;
    }
    deflateEnd(&s);
    out.truncate(produced);
    return out;
}

Result<QByteArray> decompress(const QByteArray& data, qsizetype maxSize, Wrapper wrapper) {
    const QString name = formatName(wrapper);
    auto fail = [&name](const QString& why) {
        return Result<QByteArray>::failure(QStringLiteral("The %1 data %2").arg(name, why));
    };
    if (data.isEmpty())
        return fail(QStringLiteral("is empty"));

    z_stream s{};
    if (inflateInit2(&s, windowBits(wrapper)) != Z_OK)
        qBadAlloc();
    // Declared after inflateInit2 succeeded, so that every return below releases zlib's state.
    struct End {
        z_stream& s;
        ~End() { inflateEnd(&s); }
    } end{s};

    // Grows as output arrives, never past maxSize + 1: one byte beyond the limit shows the data
    // is too large without unpacking the rest.
    const qsizetype cap = maxSize < std::numeric_limits<qsizetype>::max() ? maxSize + 1 : maxSize;
    QByteArray out;
    qsizetype produced = 0;
    InputFeed feed(data);
    for (;;) {
        feed.refill(s);
        if (produced == out.size()) {
            // For 100 KiB of input the first size is 400 KiB, then 800 KiB; with a maxSize of 1000
            // the array stops at 1001 bytes.
            const qsizetype grown = std::max<qsizetype>(16 * 1024, std::max(out.size() * 2, data.size() * 4));
            out.resize(std::min(grown, cap));
        }
        s.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        s.avail_out = uInt(std::min(out.size() - produced, kMaxChunk));
        const uInt room = s.avail_out;
        const int ret = inflate(&s, Z_NO_FLUSH);
        produced += room - s.avail_out;
        // Tested before the return code, so a stream that ends just past the limit fails too. The
        // count runs on across gzip members, which makes the limit apply to their joined size.
        if (produced > maxSize)
            return fail(QStringLiteral("unpacks to more than %1 bytes").arg(maxSize));
        switch (ret) {
        case Z_OK:
            continue;
        case Z_STREAM_END:
            if (feed.exhausted(s)) {
                out.truncate(produced);
                return Result<QByteArray>::success(std::move(out));
            }
            if (wrapper != Wrapper::Gzip)
                return fail(QStringLiteral("is followed by other bytes"));
            // The next member of a multi-member gzip file; garbage fails on its header.
            inflateReset(&s);
            continue;
        case Z_BUF_ERROR:
            // No progress: the input ran out, or more room is needed (the loop makes it).
            if (feed.exhausted(s))
                return fail(QStringLiteral("is truncated"));
            // Input and output room are both left, yet zlib could not go on, so another round
            // would change nothing.
            if (s.avail_out > 0)
                return fail(QStringLiteral("is corrupt"));
            continue;
        case Z_NEED_DICT:
            return fail(QStringLiteral("needs a preset dictionary"));
        case Z_MEM_ERROR:
            qBadAlloc();
        default:
            return fail(QStringLiteral("is corrupt (%1)").arg(QString::fromLatin1(s.msg ? s.msg : "unknown error")));
        }
    }
}

} // namespace

QByteArray zlibCompress(const QByteArray& data, int level) { return compress(data, level, Wrapper::Zlib); }

Result<QByteArray> zlibUncompress(const QByteArray& data, qsizetype maxSize) {
    return decompress(data, maxSize, Wrapper::Zlib);
}

Result<QByteArray> inflateRaw(const QByteArray& data, qsizetype maxSize) {
    return decompress(data, maxSize, Wrapper::Raw);
}

QByteArray gzipCompress(const QByteArray& data, int level) { return compress(data, level, Wrapper::Gzip); }

Result<QByteArray> gzipDecode(const QByteArray& data, qsizetype maxSize) {
    return decompress(data, maxSize, Wrapper::Gzip);
}

} // namespace platform
