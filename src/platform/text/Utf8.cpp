#include "platform/text/Utf8.h"

#include <QStringDecoder>

namespace platform {

QString textFromUtf8(QByteArrayView utf8) {
    if (utf8.isEmpty())
        return QStringLiteral("");
    // Only a text that begins with the mark needs the slower decoder; the others decode the same.
    if (utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(utf8);
    }
    return QString::fromUtf8(utf8);
}

} // namespace platform
