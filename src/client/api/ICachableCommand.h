#pragma once

#include <memory>

namespace client {

class QuarnCommand;
class ResponseCache;

// A command that stands before the response cache: it may answer from the cache instead of
// sending, and may store the reply. A side interface of a command (the wrapper is an
// AbstractCommand too), found with dynamic_cast.
class ICachableCommand {
public:
    virtual ~ICachableCommand() = default;

    // The cache to use; set before every call and never stored.
    virtual void setCache(std::shared_ptr<ResponseCache> cache) = 0;
    // The wrapped command.
    virtual std::shared_ptr<QuarnCommand> command() const = 0;
    virtual bool readFromCache() const = 0;
    virtual void setReadFromCache(bool value) = 0;
    virtual bool writeToCache() const = 0;
    virtual void setWriteToCache(bool value) = 0;
};

} // namespace client
