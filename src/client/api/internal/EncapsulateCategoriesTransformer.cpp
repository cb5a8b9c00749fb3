#include "client/api/internal/EncapsulateCategoriesTransformer.h"

namespace client {

QByteArray EncapsulateCategoriesTransformer::transform(const QByteArray& text) const {
    QByteArray out;
    out.reserve(text.size() + 16);
    out += "{\"categories\":";
    out += text;
    out += '}';
    return out;
}

} // namespace client
