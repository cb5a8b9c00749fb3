/*
 * Renames reply keys by replacing text, pattern by pattern. The constructor fills two lists in the
 * same order, one for the raw text and one for the parser, so both ways give the same renames.
 */
#include "client/api/internal/JsonTransformer.h"

#include <QByteArrayMatcher>

namespace client {

namespace {

QByteArray jsonKey(const QString& name) {
    return '"' + name.toUtf8() + "\":";
}

} // namespace

JsonTransformer::JsonTransformer(const QList<std::pair<QString, QString>>& renames,
                                 const QList<std::shared_ptr<const JsonTransformer>>& parents) {
    // Parents are copied in, not referred to, so they need not outlive this object; null parents
    // are skipped.
    for (const auto& parent : parents) {
        if (parent) {
            m_patterns += parent->patterns();
            m_keys += parent->m_keys;
        }
    }
    for (const auto& [property, wireKey] : renames) {
        // The pair is turned round here: {"isNew", "new"} searches for "new": and writes "isNew":.
        m_patterns.append({jsonKey(wireKey), jsonKey(property)});
        m_keys.append({wireKey.toUtf8(), property.toUtf8()});
    }
}

QByteArray JsonTransformer::transform(const QByteArray& text) const {
    QByteArray current = text;
    for (const Pattern& p : m_patterns) {
        // One scan per pattern; a text without the key is passed on as it is.
        const QByteArrayMatcher matcher(p.search);
        qsizetype at = matcher.indexIn(current);
        if (at < 0)
            continue;
        QByteArray out;
        out.reserve(current.size() + current.size() / 16);
        qsizetype from = 0;
        while (at >= 0) {
            out.append(current.constData() + from, at - from);
            out.append(p.replacement);
            // The search goes on behind the match in the old text, so a pattern never meets its
            // own replacement; a later pattern does see it.
            from = at + p.search.size();
            at = matcher.indexIn(current, from);
        }
        out.append(current.constData() + from, current.size() - from);
        current = std::move(out);
    }
    return current;
}

} // namespace client
