#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Makes the many short texts of one reply or stored record without an allocation each: texts
// are laid out one after another in shared blocks of memory, each text holding a reference to
// its block, so making them costs a copy and freeing them a reference count. A text kept after
// the others keeps its block (at most kBlockUnits characters) alive; long texts get memory of
// their own. The texts are ordinary QStrings: they end in a 0, and changing one copies it first
// as long as any other text of its block lives.
//
// One thread uses a pool; the texts it made may go anywhere.
class TextPool {
public:
    TextPool() = default;
    ~TextPool();
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // As textFromUtf8: every character kept (a leading U+FEFF too), a byte that is no UTF-8
    // becomes U+FFFD, the empty input gives an empty (not null) text.
    QString fromUtf8(QByteArrayView utf8);

    static constexpr qsizetype kBlockUnits = 16 * 1024;
    static constexpr qsizetype kLongText = 1024;  // units; longer texts are allocated alone

private:
    // Room for units characters and the closing 0 at m_next.
    bool reserve(qsizetype units);
    QString take(qsizetype units);
    void release();

    static constexpr int kCreditBatch = 256;
    QArrayData* m_block = nullptr;  // one reference held by the pool, and m_credit more
    qsizetype m_credit = 0;
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;
};

} // namespace platform
