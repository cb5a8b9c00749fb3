#pragma once

#include "client/api/internal/ITransformer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace client {

// Renames keys of a reply to the property names of the data model. A pattern's search text is a
// key as JSON writes it ("key":, with nothing between the closing quote and the colon); every
// occurrence is replaced, wherever it stands, inside string values too.
class JsonTransformer final : public ITransformer {
public:
    struct Pattern {
        QByteArray search;
        QByteArray replacement;
        bool operator==(const Pattern&) const = default;
    };

    // renames: property name -> wire key, in the order given. The parents' patterns come first,
    // parent by parent.
    explicit JsonTransformer(const QList<std::pair<QString, QString>>& renames,
                             const QList<std::shared_ptr<const JsonTransformer>>& parents = {});

    // Applies the patterns in their order, each over the whole text.
    QByteArray transform(const QByteArray& text) const override;
    // The same renames made on the keys of every object while a reply is parsed (texts are left
    // as they are), in the same order.
    bool transformsTree() const override { return true; }
    QList<std::pair<QByteArray, QByteArray>> keyRenames() const override { return m_keys; }

    const QList<Pattern>& patterns() const { return m_patterns; }

private:
    QList<Pattern> m_patterns;
    QList<std::pair<QByteArray, QByteArray>> m_keys;  // wire key -> property name, as the patterns

};

} // namespace client
