#pragma once

namespace client {

class JsonTree;

// Restructures a parsed reply in place before it is decoded.
class IReviver {
public:
    virtual ~IReviver() = default;
    virtual void revive(JsonTree& reply) const = 0;
};

} // namespace client
