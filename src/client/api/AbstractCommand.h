#pragma once

#include "client/api/ICommand.h"

#include <QObject>

#include <optional>
#include <vector>

namespace client {

// The two one-shot callback lists. They belong to the running object only: never persisted and
// no part of a command's cache identity.
class AbstractCommand : public QObject, public ICommand {
    Q_OBJECT
public:
    ~AbstractCommand() override;

    // Nothing at this level.
    void call(MiraboApi& api, unsigned mode) override;
    void cancel() override;

    // True while a fault callback was added since the lists were last cleared.
    bool hasFaultCallback() const { return m_faultCallbacks.has_value(); }
    // How often cancel() ran.
    quint64 cancelCount() const { return m_cancelCount; }

    // Runs the result callbacks in the order added until one returns true, then clears both
    // lists, also when a callback throws (the error passes on). Public so that a command can be
    // answered without a request (the cache policies, the caching wrapper).
    virtual void doProcessCallbacks(platform::Event& event);
    virtual void doProcessFaultCallbacks(QuarnFaultEvent& event);

protected:
    AbstractCommand();

    ICommand& appendCallback(ResultCallback callback) override;
    ICommand& appendFaultCallback(FaultCallback callback) override;

private:
    std::optional<std::vector<ResultCallback>> m_callbacks;
    std::optional<std::vector<FaultCallback>> m_faultCallbacks;
    quint64 m_cancelCount = 0;
};

} // namespace client
