#pragma once

#include "client/api/internal/cache/marshal/BitmapDataMarshaller.h"
#include "client/api/internal/cache/marshal/IMarshaller.h"

namespace client {

// A picture record: the link's length in bytes (unsigned 32 bits, big-endian; 0 without a link),
// the link in UTF-8, the warning flag (one byte, any non-zero byte reads as set), then the bitmap
// (BitmapDataMarshaller). The object is an ImageData.
class ImageDataMarshaller final : public IMarshaller {
public:
    bool marshal(const QVariant& object, QByteArray& output, QString* error = nullptr) const override;
    QVariant unmarshal(QByteArrayView input, qsizetype& position, QString* error = nullptr) const override;

    static const BitmapDataMarshaller& bitmapMarshaller();
};

} // namespace client
