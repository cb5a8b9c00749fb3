#pragma once

#include <QByteArray>

namespace client {

// Rewrites the raw text of a reply (UTF-8) before it is parsed.
class ITransformer {
public:
    virtual ~ITransformer() = default;
    virtual QByteArray transform(const QByteArray& text) const = 0;
};

} // namespace client
