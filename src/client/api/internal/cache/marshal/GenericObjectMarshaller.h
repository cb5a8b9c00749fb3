#pragma once

#include "client/api/internal/cache/marshal/IMarshaller.h"

namespace client {

// An AMF 3 value; typed objects under their class aliases.
class GenericObjectMarshaller final : public IMarshaller {
public:
    bool marshal(const QVariant& object, QByteArray& output, QString* error = nullptr) const override;
    QVariant unmarshal(QByteArrayView input, qsizetype& position, QString* error = nullptr) const override;
};

} // namespace client
