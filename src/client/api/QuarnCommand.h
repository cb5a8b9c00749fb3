#pragma once

#include "client/api/AbstractCommand.h"
#include "client/api/MiraboResponder.h"
#include "client/event/ResultEvent.h"

#include <memory>

namespace client {

class MiraboCommandEvent;

// The base of every call class: one request, made through the responder, answered once. After
// the reply the command lets go of its responder and is spent: a later call only logs.
class QuarnCommand : public AbstractCommand {
    Q_OBJECT
    Q_PROPERTY(QString resultEvent READ resultEventName)
    Q_PROPERTY(QString resultEventType READ resultEventType)
public:
    ~QuarnCommand() override;

    // Counts the request when the mode says so, then runs doCall.
    void call(MiraboApi& api, unsigned mode) final;

    const ResultEventClass& resultEvent() const { return *m_resultEvent; }
    QString resultEventName() const { return m_resultEvent->name; }
    // A null text when the event class's own type is used.
    QString resultEventType() const { return m_resultEventType; }

    // A new result event of the command's class, bubbling, with the command's event type when it
    // has one: how a cached value becomes the same event a fresh reply would give.
    platform::EventPtr createResultEvent(const QVariant& data) const;

    // Whether the command can still make its request.
    bool hasResponder() const { return !m_responder.expired(); }

protected:
    explicit QuarnCommand(const ResultEventClass& resultEvent, QString resultEventType = {});

    // Keeps the responder and listens on it for the reply; none leaves the current one in place.
    void setResponder(std::shared_ptr<MiraboResponder> responder);
    std::shared_ptr<MiraboResponder> responder() const { return m_responder.lock(); }
    void setResultEventType(QString type) { m_resultEventType = std::move(type); }

    // The one MiraboApi invocation of the call class, with the responder first among its arguments.
    virtual void doCall(MiraboApi& api);

private:
    void onReply(MiraboCommandEvent& event);

    const ResultEventClass* m_resultEvent;
    QString m_resultEventType;
    // Owned until the first call; from then on whoever took the request holds it.
    std::shared_ptr<MiraboResponder> m_ownedResponder;
    std::weak_ptr<MiraboResponder> m_responder;
    platform::ListenerHandle m_replyHandle;
};

} // namespace client
