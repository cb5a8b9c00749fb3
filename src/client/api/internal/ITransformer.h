#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

namespace client {

class JsonTree;

// Rewrites a reply before it is decoded: its raw text (UTF-8) before it is parsed.
class ITransformer {
public:
    virtual ~ITransformer() = default;
    virtual QByteArray transform(const QByteArray& text) const = 0;

    // Whether the same change can be made while the text is parsed (keyRenames()) and then on the
    // parsed reply (transformParsed()); the reply road then takes that way, which saves a pass
    // over the text.
    virtual bool transformsTree() const { return false; }
    // Object keys renamed while parsing: wire key -> new key, one after another.
    virtual QList<std::pair<QByteArray, QByteArray>> keyRenames() const { return {}; }
    virtual void transformParsed(JsonTree& /*reply*/) const {}
};

} // namespace client
