#include "platform/text/TextPool.h"

#include "platform/text/SameBytes.h"
#include "platform/text/Utf8.h"

#include <QStringDecoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

using Block = QTypedArrayData<char16_t>;

// Widens the ASCII start of the text into out; returns how many bytes that took.
qsizetype widenAscii(const char* in, qsizetype n, char16_t* out) {
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (n >= 16) {
        for (; i + 16 <= n; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            if (_mm_movemask_epi8(bytes))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
        }
        if (i + 16 > n && i < n) {
            // The last bytes as one block that overlaps the one before.
            const qsizetype at = n - 16;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
            if (!_mm_movemask_epi8(bytes)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
                return n;
            }
        }
    } else if (n >= 8) {
        // Two blocks of eight, overlapping.
        const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 8));
        if (!_mm_movemask_epi8(_mm_or_si128(head, tail))) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(head, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpacklo_epi8(tail, zero));
            return n;
        }
    }
#endif
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, in + i, 8);
        if (w & 0x8080808080808080ull)
            break;
        for (int k = 0; k < 8; ++k)
            out[i + k] = char16_t(uchar(in[i + k]));
    }
    for (; i < n && uchar(in[i]) < 0x80; ++i)
        out[i] = char16_t(uchar(in[i]));
    return i;
}

// Ends the text without releasing its reference: whoever called took it over.
void forget(QString& text) {
    union Husk {
        Husk() {}
        ~Husk() {}
        QStringPrivate p;
    } husk;
    new (&husk.p) QStringPrivate(std::move(text.data_ptr()));
}

} // namespace

TextPool::~TextPool() {
    if (m_shared)
        for (size_t i = 0; i < kSharedTexts; ++i)
            giveBack(m_shared[i].d, m_shared[i].held);
    release();
}

void TextPool::takeCredit(qsizetype n) {
    // References are taken from the block a batch at a time: one atomic operation per batch.
    if (m_credit < n) {
        m_block->ref_.fetchAndAddRelaxed(kCreditBatch);
        m_credit += kCreditBatch;
    }
    m_credit -= n;
}

void TextPool::reference(QArrayData* d, qsizetype n) {
    if (d == m_block)
        takeCredit(n);
    else
        d->ref_.fetchAndAddRelaxed(int(n));
}

void TextPool::giveBack(QArrayData* d, qsizetype n) {
    if (!d || !n)
        return;
    if (d == m_block)
        m_credit += n;
    else if (d->ref_.fetchAndAddOrdered(-int(n)) == int(n))
        Block::deallocate(d);
}

void TextPool::recycle(QString& text) {
    if (m_block && text.data_ptr().d_ptr() == m_block) {
        ++m_credit;
        forget(text);
        return;
    }
    text = QString();
}

void TextPool::release() {
    // The pool's own reference and the ones taken ahead for texts not made.
    const int held = int(m_credit) + 1;
    if (m_block && m_block->ref_.fetchAndAddOrdered(-held) == held)
        Block::deallocate(m_block);
    m_credit = 0;
    m_block = nullptr;
    m_next = nullptr;
    m_left = 0;
}

bool TextPool::reserve(qsizetype units) {
    if (units < m_left)
        return true;
    release();
    auto [block, data] = Block::allocate(kBlockUnits);
    if (!block)
        return false;
    m_block = block;
    m_next = data;
    m_left = kBlockUnits;
    return true;
}

qsizetype TextPool::convert(QByteArrayView utf8) {
    const qsizetype n = utf8.size();
    const qsizetype ascii = widenAscii(utf8.data(), n, m_next);
    if (ascii == n)
        return n;
    // Stateless: each text on its own; a U+FEFF is a character like any other.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(m_next + ascii), utf8.sliced(ascii));
    return reinterpret_cast<const char16_t*>(end) - m_next;
}

char16_t* TextPool::claim(qsizetype units) {
    char16_t* text = m_next;
    text[units] = 0;
    m_next += units + 1;
    m_left -= units + 1;
    return text;
}

QString TextPool::fromUtf8(QByteArrayView utf8) {
    const qsizetype n = utf8.size();
    if (n == 0)
        return QStringLiteral("");
    // UTF-8 never takes fewer bytes than UTF-16 units, nor does a replaced byte.
    if (n > kLongText || !reserve(n))
        return textFromUtf8(utf8);
    const qsizetype units = convert(utf8);
    char16_t* text = claim(units);
    takeCredit(1);
    return QString(QStringPrivate(static_cast<Block*>(m_block), text, units));
}

QString TextPool::sharedFromUtf8(QByteArrayView utf8) {
    const qsizetype n = utf8.size();
    if (n == 0 || n > kSharedBytes)
        return fromUtf8(utf8);
    if (!m_shared)
        m_shared = std::make_unique<Shared[]>(kSharedTexts);
    // The ends, the middle and the length pick the place.
    const quint32 key = quint32(uchar(utf8.front())) | quint32(uchar(utf8[n / 2])) << 8 |
                        quint32(uchar(utf8.back())) << 16 | quint32(n) << 24;
    Shared& s = m_shared[(key * 0x9E3779B1u) >> kSharedShift];
    if (s.size != n || !sameBytes(s.bytes, utf8.data(), size_t(n))) {
        if (!reserve(n))
            return textFromUtf8(utf8);
        giveBack(s.d, s.held);
        s.units = qint8(convert(utf8));
        s.data = claim(s.units);
        s.d = m_block;
        s.size = qint8(n);
        std::memcpy(s.bytes, utf8.data(), size_t(n));
        // One for the kept text, a stock for handing it out.
        takeCredit(1 + kSharedBatch);
        s.held = 1 + kSharedBatch;
    } else if (s.held == 1) {
        reference(s.d, kSharedBatch);
        s.held += kSharedBatch;
    }
    --s.held;
    return QString(QStringPrivate(static_cast<Block*>(s.d), s.data, s.units));
}


} // namespace platform
