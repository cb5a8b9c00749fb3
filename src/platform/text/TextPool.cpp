#include "platform/text/TextPool.h"

#include "platform/text/Utf8.h"

#include <QStringDecoder>

#include <cstring>

namespace platform {

namespace {

using Block = QTypedArrayData<char16_t>;

// Widens the ASCII start of the text into out; returns how many bytes that took.
qsizetype widenAscii(const char* in, qsizetype n, char16_t* out) {
    qsizetype i = 0;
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

} // namespace

TextPool::~TextPool() { release(); }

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

QString TextPool::take(qsizetype units) {
    m_next[units] = 0;
    // References are taken from the block a batch at a time: one atomic operation per batch.
    if (!m_credit) {
        m_block->ref_.fetchAndAddRelaxed(kCreditBatch);
        m_credit = kCreditBatch;
    }
    --m_credit;
    QString text(QStringPrivate(static_cast<Block*>(m_block), m_next, units));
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
    const qsizetype ascii = widenAscii(utf8.data(), n, m_next);
    if (ascii == n)
        return take(n);
    // Stateless: each text on its own; a U+FEFF is a character like any other.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(m_next + ascii), utf8.sliced(ascii));
    return take(reinterpret_cast<const char16_t*>(end) - m_next);
}

} // namespace platform
