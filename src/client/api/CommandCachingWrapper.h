#pragma once

#include "client/api/AbstractCommand.h"
#include "client/api/ICachableCommand.h"
#include "client/api/QuarnCommand.h"

#include <memory>

namespace client {

class MiraboCommandEvent;

// Puts one command behind the current user's response cache. Reading, it answers the command from
// a fresh cached result inside call(), without sending anything: the listeners on the wrapper (the
// facade) first, then the command's callbacks. Writing, it lets the command go to the service and
// stores a good result after the command's callbacks have run, before passing the reply on.
//
// Callbacks live on the wrapped command; adding one to the wrapper throws. The wrapper is stored
// with the postponed queue as its command and its two flags; its cache belongs to the running
// object only and is set before every call.
//
// While the request is out the wrapped command keeps the wrapper alive (through its listener) and
// the command's responder keeps the command, so a caller may drop the wrapper after handing it
// over, and a request that is never answered frees both.
class CommandCachingWrapper final : public AbstractCommand, public ICachableCommand {
    Q_OBJECT
    Q_PROPERTY(std::shared_ptr<client::AbstractCommand> command READ commandObject WRITE setCommand)
    Q_PROPERTY(bool readFromCache READ readFromCache WRITE setReadFromCache)
    Q_PROPERTY(bool writeToCache READ writeToCache WRITE setWriteToCache)
public:
    explicit CommandCachingWrapper(std::shared_ptr<AbstractCommand> command = {}, bool readFromCache = false,
                                   bool writeToCache = false);
    ~CommandCachingWrapper() override;

    // Registers the class under its serialisation alias; runs once, at the first wrapper made.
    static void registerType();

    void call(MiraboApi& api, unsigned mode) override;
    // Drops the wrapped command's callbacks: the wrapper has none of its own.
    void cancel() override;

    void doProcessCallbacks(platform::Event& event) override;
    void doProcessFaultCallbacks(QuarnFaultEvent& event) override;

    void setCache(std::shared_ptr<ResponseCache> cache) override { m_cache = std::move(cache); }
    std::shared_ptr<ResponseCache> cache() const { return m_cache; }

    std::shared_ptr<QuarnCommand> command() const override;
    std::shared_ptr<AbstractCommand> commandObject() const { return command(); }
    // None keeps the current command (with a warning); a wrapper gives its own command, so
    // wrappers never nest.
    void setCommand(std::shared_ptr<AbstractCommand> command);

    bool readFromCache() const override { return m_readFromCache; }
    void setReadFromCache(bool value) override { m_readFromCache = value; }
    bool writeToCache() const override { return m_writeToCache; }
    void setWriteToCache(bool value) override { m_writeToCache = value; }

    static inline const QString NOT_ALLOWED = QStringLiteral("not allowed. use on command instead of wrapper");

protected:
    ICommand& appendCallback(ResultCallback callback) override;
    ICommand& appendFaultCallback(FaultCallback callback) override;

private:
    void send(const std::shared_ptr<QuarnCommand>& command, MiraboApi& api, unsigned mode);
    void onCommandFinished(MiraboCommandEvent& event);

    // Held strongly except while its request is out; then the responder holds it.
    std::shared_ptr<QuarnCommand> m_command;
    std::weak_ptr<QuarnCommand> m_sent;
    bool m_readFromCache = false;
    bool m_writeToCache = false;
    std::shared_ptr<ResponseCache> m_cache;
    platform::ListenerHandle m_finishedHandle;
};

} // namespace client
