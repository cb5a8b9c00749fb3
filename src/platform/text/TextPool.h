#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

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
    // As fromUtf8, for texts that repeat across the records of a reply (languages, names, labels):
    // the last short ones made are kept and handed out again, one QString shared. Neither making
    // nor handing out a text costs an atomic operation most of the time.
    QString sharedFromUtf8(QByteArrayView utf8);
    // Drops the text (it is null afterwards). A text of the pool's current block gives its
    // reference back to the pool instead of releasing it with an atomic operation.
    void recycle(QString& text);

    static constexpr qsizetype kBlockUnits = 16 * 1024;
    static constexpr qsizetype kLongText = 1024;     // units; longer texts are allocated alone
    static constexpr qsizetype kSharedBytes = 32;    // longer texts are made each time
    static constexpr int kSharedShift = 24;  // of a 32-bit hash: 256 places for shared texts
    static constexpr size_t kSharedTexts = size_t(1) << (32 - kSharedShift);

private:
    // Room for units characters and the closing 0 at m_next.
    bool reserve(qsizetype units);
    // Writes the text at m_next (room reserved); returns its units.
    qsizetype convert(QByteArrayView utf8);
    // Ends the text of units at m_next with a 0 and moves past it.
    char16_t* claim(qsizetype units);
    // Takes n references of the current block from the pool's stock.
    void takeCredit(qsizetype n);
    void release();
    // Takes n references of block d for a holder that keeps them; gives them back.
    void reference(QArrayData* d, qsizetype n);
    void giveBack(QArrayData* d, qsizetype n);

    static constexpr int kCreditBatch = 256;
    QArrayData* m_block = nullptr;  // one reference held by the pool, and m_credit more
    qsizetype m_credit = 0;
    char16_t* m_next = nullptr;
    qsizetype m_left = 0;

    // One text kept for sharing, with a stock of references of its block so that handing it out
    // needs no atomic operation. One cache line.
    struct alignas(64) Shared {
        char bytes[kSharedBytes];
        QArrayData* d = nullptr;
        char16_t* data = nullptr;
        qint32 held = 0;   // references of d held here, one of them for the kept text itself
        qint8 size = -1;   // of bytes; -1 while the place is free
        qint8 units = 0;
    };
    static constexpr qint32 kSharedBatch = 64;
    std::unique_ptr<Shared[]> m_shared;  // kSharedTexts places, made when first asked for
};

} // namespace platform
