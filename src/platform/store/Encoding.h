#pragma once

#include "platform/store/Result.h"

#include <QByteArray>
#include <QString>

namespace platform {

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
QString sha1Hex(const QByteArray& data);

// Base64 with the standard alphabet and "=" padding, on one line.
QByteArray toBase64(const QByteArray& data);

// Decodes standard Base64. Padding may be left out; anything else that is not Base64 (other
// characters, white space and line breaks included, misplaced "=", a length that no encoding
// can have) is an error.
Result<QByteArray> fromBase64(const QByteArray& text);

} // namespace platform
