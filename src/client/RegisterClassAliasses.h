#pragma once

namespace client {

// Registers at once the serialisation aliases of the caching wrapper, of the call classes and of
// the data model, so that stored files read back as their classes whichever
// classes the process has used so far. The facade touches it when it is made; it runs once.
class RegisterClassAliasses {
public:
    RegisterClassAliasses() = delete;
    static void touch();
};

} // namespace client
