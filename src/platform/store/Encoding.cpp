#include "platform/store/Encoding.h"

#include <QCryptographicHash>

namespace platform {

QString sha1Hex(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

QByteArray toBase64(const QByteArray& data) { return data.toBase64(); }

Result<QByteArray> fromBase64(const QByteArray& text) {
    // Qt's strict mode rejects foreign characters and misplaced padding but lets a lone last
    // character (6 bits, not a whole byte) through.
    const qsizetype unpadded = text.size() - (text.endsWith("==") ? 2 : text.endsWith('=') ? 1 : 0);
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || unpadded % 4 == 1)
        return Result<QByteArray>::failure(QStringLiteral("The text is not valid Base64"));
    return Result<QByteArray>::success(std::move(decoded.decoded));
}

} // namespace platform
