#pragma once

namespace client {

// The remote operations of the learning service, one method per operation. Commands know it only
// as the type that call() hands to doCall(); the implementation lives in api/internal.
class MiraboApi {
public:
    virtual ~MiraboApi() = default;
};

} // namespace client
