#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>

namespace app {

// Decoded pictures of a learning session by their (URI-encoded) link, so that the next flashcard
// shows its picture without reading and decoding the response cache. Kept within a byte budget;
// the picture used longest ago goes first.
class PictureMemory {
public:
    static constexpr qsizetype DEFAULT_BUDGET = 12 * 1024 * 1024;

    explicit PictureMemory(qsizetype budget = DEFAULT_BUDGET) : m_budget(budget) {}

    // The picture kept for the link (null when none), now the most recently used.
    QImage find(const QString& link);
    bool contains(const QString& link) const { return m_entries.contains(link); }
    // Keeps a picture (a null one is not kept); pictures beyond the budget are let go, the
    // newest always stays.
    void keep(const QString& link, const QImage& image);

    qsizetype bytes() const { return m_bytes; }
    int count() const { return int(m_entries.size()); }

private:
    struct Entry {
        QImage image;
        std::list<QString>::iterator use;
    };
    qsizetype m_budget;
    qsizetype m_bytes = 0;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_uses; // most recent first
};

} // namespace app
