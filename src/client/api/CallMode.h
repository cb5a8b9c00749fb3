#pragma once

namespace client {

// Bit flags of one call, combined by OR.
struct CallMode {
    static constexpr unsigned POSTPONABLE = 1;       // waits in the persisted postponed queue
    static constexpr unsigned OPTIONAL = 2;          // the system queue
    static constexpr unsigned REQUIRED = 4;          // the default of every call
    static constexpr unsigned NEVER_FROM_CACHE = 8;  // reserved; nothing acts on it
    static constexpr unsigned BACKGROUND = 16;       // the system queue: prefetching, cache refreshes
    static constexpr unsigned SYSTEM = 32;           // the system queue; immediate calls of the context
    static constexpr unsigned FORCE_CALL = 64;       // bypasses the queues
    static constexpr unsigned LOGOUT = 128;          // the sign-out request

    // Counted requests drive the busy state.
    static constexpr bool isCountable(unsigned mode) { return (mode & (POSTPONABLE | REQUIRED)) != 0; }
};

} // namespace client
