#pragma once

#include "client/api/RpcMessages.h"
#include "platform/events/EventDispatcher.h"

#include <QVariant>

#include <memory>

namespace client {

class QuarnCommand;

// Receives the outcome of one request from the transport and hands it, as a MiraboCommandEvent,
// to the command that made the request. Keeps the process-wide count of counted requests not yet
// answered, which drives the busy state.
//
// While its request is out the responder keeps its command alive: whoever holds the responder (the
// transport, a call waiting for a token) holds the command, and a responder dropped unanswered
// frees it.
class MiraboResponder : public platform::EventDispatcher {
public:
    MiraboResponder();
    ~MiraboResponder() override;

    static quint32 ongoingRequests();
    static void resetCounters();

    // Set by the command just before the request is made. A responder is counted at most once, so
    // that calling one command twice before its reply cannot leave the count raised.
    void setCountRequest(bool counted);
    bool isCounted() const { return m_counted; }

    // The transport's entries. A responder handles one reply: whatever arrives after the first
    // result or fault is ignored.
    void result(RpcResultEvent event);
    void fault(RpcFaultEvent event);
    bool isAnswered() const { return m_answered; }

    // What the reply's body holds: the transport refuses a body larger than its kind takes.
    virtual BodyKind bodyKind() const { return BodyKind::Json; }

protected:
    virtual void handleResult(const RpcResultEvent& event);
    virtual void handleFault(const RpcFaultEvent& event);

    // Hands the outcome to the command: cause is the result or fault event, result the data.
    void dispatchCommandEvent(const QVariant& result, platform::EventPtr cause);

private:
    friend class QuarnCommand;
    void keepAlive(std::shared_ptr<void> owner) { m_owner = std::move(owner); }
    // Undoes the count of a request that was never made.
    void withdrawCount();
    void countDown();

    bool m_counted = false;
    bool m_answered = false;
    std::shared_ptr<void> m_owner;
};

} // namespace client
