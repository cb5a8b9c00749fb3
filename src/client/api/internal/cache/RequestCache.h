#pragma once

#include "client/api/CallCommand.h"

namespace client {

// The persisted queue of postponed requests of one user: records that pair a command with its
// call mode, in queue order.
class RequestCache {
public:
    virtual ~RequestCache() = default;

    // Replaces the stored queue; an empty queue stores an empty list.
    virtual void persistRequests(const CallQueue& queue) = 0;
    // The stored queue in order; empty when there is none or it cannot be read.
    virtual CallQueue loadRequests() = 0;
};

} // namespace client
