/*
 * Finds a picture through a hash and orders the links by last use in a list; both hold the same
 * links, and each hash entry keeps its link's place in the list.
 */
#include "app/learning/PictureMemory.h"

namespace app {

QImage PictureMemory::find(const QString& link) {
    const auto found = m_entries.find(link);
    if (found == m_entries.end())
        return {};
    // Splicing moves the node itself, so the iterator stored in the entry stays valid.
    m_uses.splice(m_uses.begin(), m_uses, found->use);
    return found->image;
}

void PictureMemory::keep(const QString& link, const QImage& image) {
    if (image.isNull() || link.isEmpty())
        return;
    // The picture being replaced leaves the byte count first, or its link would be counted twice.
    if (const auto found = m_entries.find(link); found != m_entries.end()) {
        m_bytes -= found->image.sizeInBytes();
        m_uses.erase(found->use);
        m_entries.erase(found);
    }
    m_uses.push_front(link);
    m_entries.insert(link, Entry{image, m_uses.begin()});
    m_bytes += image.sizeInBytes();
    // With a budget of 10 and pictures of 4 and 5 held, adding 6 makes 15: the 4 goes, then the 5.
    while (m_bytes > m_budget && m_uses.size() > 1) {
        const auto oldest = m_entries.find(m_uses.back());
        m_bytes -= oldest->image.sizeInBytes();
        m_entries.erase(oldest);
        m_uses.pop_back();
    }
}

} // namespace app
