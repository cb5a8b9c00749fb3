#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace client {

// The error record of a failed request: a transport failure, an error reply whose text is no JSON
// (fault code "500" and the text), or an empty error for a byte reply with an error status.
struct RpcFault {
    // A reply that arrived but could not be read: a body that does not unpack, a text that is no
    // JSON or does not fit the expected record, a picture that does not decode.
    static inline const QString DECODE_FAILED = QStringLiteral("Client.Error.DecodeFailed");

    QString faultCode;
    QString faultString;
    QString faultDetail;
    QString rootCause; // the description of the loader's error
    QVariant content;  // the body received: a text, or bytes

    // What the global fault display logs; empty for an empty error.
    QString message() const;

    bool operator==(const RpcFault&) const = default;
};

// What the body of a reply holds; it decides how large a body the transport takes.
enum class BodyKind { Json, Picture, Recording };

// What the transport hands a responder for one request: a reply...
struct RpcResultEvent {
    qint32 statusCode = 0;
    QByteArray body;     // as received
    QVariantMap headers; // "ETag" (text) for JSON replies, "Warning" (bool) for byte replies
};

// ...or a failure. statusCode is 0 when no status arrived.
struct RpcFaultEvent {
    qint32 statusCode = 0;
    RpcFault fault;
    QVariantMap headers;
};

} // namespace client
