/*
 * Wraps a reply in an object with the single key "categories", either on the raw text or on the
 * parsed tree.
 */
#include "client/api/internal/EncapsulateCategoriesTransformer.h"

#include "client/utils/json/JsonTree.h"

namespace client {

QByteArray EncapsulateCategoriesTransformer::transform(const QByteArray& text) const {
    // A byte-order mark stays in front, where the reader skips it.
    const QByteArray bom("\xEF\xBB\xBF");
    const bool marked = text.startsWith(bom);
    QByteArray out;
    // The wrapper adds 15 bytes, 14 in front and 1 behind, so 16 spare bytes avoid a reallocation.
    out.reserve(text.size() + 16);
    if (marked)
        out += bom;
    out += "{\"categories\":";
    out += marked ? QByteArrayView(text).sliced(bom.size()) : QByteArrayView(text);
    out += '}';
    return out;
}

void EncapsulateCategoriesTransformer::transformParsed(JsonTree& reply) const {
    JsonNode* wrapper = reply.makeObject();
    // The old root must be inserted before setRoot replaces it.
    wrapper->insert(reply, "categories", reply.root());
    reply.setRoot(wrapper);
}

} // namespace client
