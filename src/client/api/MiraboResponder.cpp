/*
 * Turns a request's outcome into events for its command and keeps the count of requests under way.
 * The command has its request counted beforehand; result() or fault() then marks the responder
 * answered, takes the count down and only after that calls the subclass's handler, so that code
 * reached from there sees the lowered number.
 */
#include "client/api/MiraboResponder.h"

#include "client/api/MiraboCommandEvent.h"
#include "client/api/Uptime.h"

#include "platform/logging/Log.h"

namespace client {

namespace {
const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.Responder"));
    return log;
}
quint32 s_ongoingRequests = 0;
} // namespace

MiraboResponder::MiraboResponder() = default;
MiraboResponder::~MiraboResponder() = default;

quint32 MiraboResponder::ongoingRequests() { return s_ongoingRequests; }

void MiraboResponder::resetCounters() { s_ongoingRequests = 0; }

void MiraboResponder::setCountRequest(bool counted) {
    if (!counted || m_counted)
        return;
    m_counted = true;
    ++s_ongoingRequests;
    logger()->debug("{0} increase", msecsSinceStart());
}

void MiraboResponder::countDown() {
    if (!m_counted)
        return;
    logger()->debug("{0} decrease", msecsSinceStart());
    // A reply that arrives after resetCounters leaves the count at 0.
    if (s_ongoingRequests > 0)
        --s_ongoingRequests;
}

void MiraboResponder::withdrawCount() {
    countDown();
    // Unlike an answered request, this one may be tried again, so the mark is cleared and the next
    // setCountRequest(true) counts anew.
    m_counted = false;
}

void MiraboResponder::result(RpcResultEvent event) {
    if (m_answered)
        return;
    m_answered = true;
    // Stored again below under a lower-case key; without an ETag header that key holds an invalid
    // QVariant.
    const QVariant etag = event.headers.value(QStringLiteral("ETag"));
    countDown();
    event.headers.insert(QStringLiteral("etag"), etag);
    handleResult(event);
}

void MiraboResponder::fault(RpcFaultEvent event) {
    if (m_answered)
        return;
    m_answered = true;
    countDown();
    handleFault(event);
}

void MiraboResponder::handleResult(const RpcResultEvent&) {}
void MiraboResponder::handleFault(const RpcFaultEvent&) {}

void MiraboResponder::dispatchCommandEvent(const QVariant& result, platform::EventPtr cause) {
    // The command may have no other owner; it stays alive until its reply handler is done.
    std::shared_ptr<void> owner = std::move(m_owner);
    dispatchEvent(std::make_shared<MiraboCommandEvent>(std::move(cause), result));
}

} // namespace client
