/*
 * Packs a QImage into its size, a length and a zlib stream, and builds it again from them. Writing
 * brings the image to one pixel layout first, so the record does not depend on the format it came
 * in. Reading goes from the three header numbers to the unpacked pixels and then to the image, and
 * each step relies on the checks before it.
 */
#include "client/api/internal/cache/marshal/BitmapDataMarshaller.h"

#include "client/api/internal/cache/marshal/BigEndian.h"
#include "platform/logging/Log.h"
#include "platform/store/Compression.h"

#include <QImage>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log =
        platform::Log::getLogger(QStringLiteral("api.internal.cache.marshal.BitmapDataMarshaller"));
    return log;
}

QVariant damaged(QString* error, const QString& why) {
    if (error)
        *error = why;
    return {};
}

} // namespace

bool BitmapDataMarshaller::marshal(const QVariant& object, QByteArray& output, QString*) const {
    if (object.metaType() != QMetaType::fromType<QImage>() || object.value<QImage>().isNull()) {
        logger()->warn("WARNING!!! Object to be marshalled is not of type BitmapData");
        return true;
    }
    // Gives rows of 32-bit values with alpha not multiplied in, which is what the loop below needs
    // to read a row as quint32.
    const QImage image = object.value<QImage>().convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    QByteArray pixels;
    pixels.resize(qsizetype(width) * height * 4);
    char* out = pixels.data();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        // Opaque red, 0xFFFF0000, becomes the bytes FF FF 00 00 whatever the byte order of the
        // machine.
        for (int x = 0; x < width; ++x, out += 4)
            qToBigEndian(row[x], out);  // 0xAARRGGBB as A, R, G, B
    }
    const QByteArray packed = platform::zlibCompress(pixels);
    marshal::appendU32(output, quint32(width));
    marshal::appendU32(output, quint32(height));
    marshal::appendU32(output, quint32(packed.size()));
    output += packed;
    return true;
}

QVariant BitmapDataMarshaller::unmarshal(QByteArrayView input, qsizetype& position, QString* error) const {
    const auto width = marshal::readU32(input, position);
    const auto height = marshal::readU32(input, position);
    const auto length = marshal::readU32(input, position);
    if (!width || !height || !length)
        return damaged(error, QStringLiteral("the picture record ends before its bitmap"));
    // A stored 0xFFFFFFFF becomes -1 here and is refused below as not positive.
    const qint32 w = qint32(*width);
    const qint32 h = qint32(*height);
    // The side limit alone would let 16384 x 16384 through, so the area is limited too: 16384 x
    // 1024 is exactly 16777216 pixels and passes, one more row does not.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || qint64(w) * h > kMaxPixels)
        return damaged(error, QStringLiteral("the bitmap size %1 x %2 is out of range").arg(w).arg(h));
    // Has to come before sliced, which requires the range to lie within the input.
    if (qint64(*length) > input.size() - position)
        return damaged(error, QStringLiteral("the pixel data runs past the end of the record"));
    // At most 64 MiB, given the limits above.
    const qsizetype expected = qsizetype(w) * h * 4;
    const auto pixels = platform::zlibUncompress(input.sliced(position, *length).toByteArray(), expected);
    if (!pixels)
        return damaged(error, pixels.error());
    // The copy loop below reads exactly this many bytes, so a stream that unpacks to fewer must
    // stop here.
    if (pixels->size() != expected)
        return damaged(error, QStringLiteral("the pixel data does not fill the bitmap"));
    position += *length;

    QImage image(w, h, QImage::Format_ARGB32);
    if (image.isNull())
        return damaged(error, QStringLiteral("no memory for a bitmap of %1 x %2").arg(w).arg(h));
    const char* in = pixels->constData();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, in += 4)
            row[x] = qFromBigEndian<quint32>(in);
    }
    return image;
}

} // namespace client
