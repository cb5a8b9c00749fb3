/*
 * Writes a picture as its link, its warning flag and its bitmap, and reads them back in the same
 * order. The bitmap part is handed to the shared BitmapDataMarshaller, which goes on with the same
 * output or position. A picture whose bitmap cannot be read is therefore no picture at all, even
 * if its link was intact.
 */
#include "client/api/internal/cache/marshal/ImageDataMarshaller.h"

#include "client/api/internal/cache/marshal/BigEndian.h"
#include "client/model/BinaryData.h"
#include "platform/logging/Log.h"

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log =
        platform::Log::getLogger(QStringLiteral("api.internal.cache.marshal.ImageDataMarshaller"));
    return log;
}

} // namespace

const BitmapDataMarshaller& ImageDataMarshaller::bitmapMarshaller() {
    static const BitmapDataMarshaller marshaller;
    return marshaller;
}

bool ImageDataMarshaller::marshal(const QVariant& object, QByteArray& output, QString* error) const {
    if (object.metaType() != QMetaType::fromType<ImageData>()) {
        logger()->warn("ImageDataMarshaller cannot marshal objects of type {0}",
                       QString::fromLatin1(object.metaType().isValid() ? object.metaType().name() : "null"));
        return true;
    }
    const ImageData image = object.value<ImageData>();
    const QByteArray link = image.link.toUtf8();
    // Counted in UTF-8 bytes, not characters, since the reader cuts the link out by bytes: "é"
    // counts 2.
    marshal::appendU32(output, quint32(link.size()));
    output += link;
    output += char(image.warning ? 1 : 0);
    return bitmapMarshaller().marshal(QVariant::fromValue(image.bitmapData), output, error);
}

QVariant ImageDataMarshaller::unmarshal(QByteArrayView input, qsizetype& position, QString* error) const {
    const auto linkLength = marshal::readU32(input, position);
    // Equality is refused as well, because the flag byte must follow the link: with 5 bytes left,
    // a link of 4 passes and one of 5 does not.
    if (!linkLength || qint64(*linkLength) >= input.size() - position) {
        if (error)
            *error = QStringLiteral("the picture record ends within its link");
        return {};
    }
    // Stays a null string when the stored length is 0.
    QString link;
    if (*linkLength > 0)
        link = QString::fromUtf8(input.sliced(position, *linkLength));
    position += *linkLength;
    const bool warning = input[position++] != 0;
    // Fills the same error, so a failure needs no text of its own here.
    const QVariant bitmap = bitmapMarshaller().unmarshal(input, position, error);
    if (!bitmap.isValid())
        return {};
    return QVariant::fromValue(ImageData(link, bitmap.value<QImage>(), warning));
}

} // namespace client
