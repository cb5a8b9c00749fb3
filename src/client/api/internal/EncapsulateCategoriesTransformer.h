#pragma once

#include "client/api/internal/ITransformer.h"

namespace client {

// The categories reply is a bare JSON list; this makes it the value of the one key
// "categories" that the categories record declares.
class EncapsulateCategoriesTransformer : public ITransformer {
public:
    QByteArray transform(const QByteArray& text) const override;
    bool transformsTree() const override { return true; }
    void transformParsed(JsonTree& reply) const override;
};

} // namespace client
