#pragma once

#include "client/api/internal/http/BinaryDataResponder.h"

namespace client {

// Delivers a downloaded picture, decoded, as an ImageData in the command's result event. Bytes
// that are no JPEG, PNG or GIF picture end in a GenericFaultEvent with the reply's status.
class LoadImageResponder final : public BinaryDataResponder {
public:
    LoadImageResponder(const ResultEventClass& resultEvent, QString resultEventType, QString link);

    BodyKind bodyKind() const override { return BodyKind::Picture; }

protected:
    void handleResult(const RpcResultEvent& event) override;
};

} // namespace client
