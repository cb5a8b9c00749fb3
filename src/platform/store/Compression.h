#pragma once

#include "platform/store/Result.h"

#include <QByteArray>

namespace platform {

// Decoders never produce more than this unless told otherwise: a small corrupt or hostile input
// can claim to unpack to any size.
inline constexpr qsizetype kDefaultMaxInflatedSize = qsizetype(64) * 1024 * 1024;

// zlib format (RFC 1950): deflate data with a 2-byte header and an Adler-32 trailer. Not the
// format of qCompress, which puts a length of its own in front.
QByteArray zlibCompress(const QByteArray& data, int level = -1);
Result<QByteArray> zlibUncompress(const QByteArray& data, qsizetype maxSize = kDefaultMaxInflatedSize);

// Raw deflate data (RFC 1951), with no header or trailer.
Result<QByteArray> inflateRaw(const QByteArray& data, qsizetype maxSize = kDefaultMaxInflatedSize);

// gzip (RFC 1952). Decoding checks the header (method, reserved flags; the optional extra field,
// name, comment and header CRC are read and the CRC checked) and the CRC-32 and length trailer of
// every member; the members of a multi-member file are joined. Bytes after the last member, a
// truncated member or output beyond maxSize are errors.
QByteArray gzipCompress(const QByteArray& data, int level = -1);
Result<QByteArray> gzipDecode(const QByteArray& data, qsizetype maxSize = kDefaultMaxInflatedSize);

} // namespace platform
