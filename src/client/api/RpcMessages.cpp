/*
 * Joins a fault's code, string and detail into one text, leaving out rootCause and content.
 */
#include "client/api/RpcMessages.h"

namespace client {

QString RpcFault::message() const {
    if (faultCode.isEmpty() && faultString.isEmpty() && faultDetail.isEmpty())
        return {};
    return QStringLiteral("faultCode:%1 faultString:'%2' faultDetail:'%3'")
        .arg(faultCode, faultString, faultDetail);
}

} // namespace client
