#pragma once

#include "client/api/internal/cache/marshal/IMarshaller.h"

namespace client {

// The bitmap part of a picture record, all integers big-endian: width (signed 32 bits), height
// (signed 32 bits), the length of the pixel data (unsigned 32 bits) and the pixel data, a zlib
// stream of width x height pixels, row by row from the top, 4 bytes each: alpha, red, green,
// blue, not premultiplied. The object is a QImage.
//
// Reading checks every field against the bytes there are and against kMaxPixels, so a damaged
// record reads as none rather than as a huge allocation; the pixel data must unpack to exactly
// the bitmap's size.
class BitmapDataMarshaller final : public IMarshaller {
public:
    static constexpr qint32 kMaxSide = 16384;
    static constexpr qint64 kMaxPixels = qint64(16) * 1024 * 1024;

    bool marshal(const QVariant& object, QByteArray& output, QString* error = nullptr) const override;
    QVariant unmarshal(QByteArrayView input, qsizetype& position, QString* error = nullptr) const override;
};

} // namespace client
