#pragma once

#include "client/api/Caches.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/MiraboResponder.h"
#include "client/api/QuarnCommand.h"
#include "support/RecordingMiraboApi.h"
#include "support/ShellFixture.h"

#include <QByteArray>
#include <QTest>

#include <memory>

namespace testsupport {

// Plays the service for the commands a context handed to the fixture's recording facade: a
// command is sent through a recording API (behind its caching wrapper, with the user's cache, as
// the real facade does), and its request is answered with a recorded reply or dropped.
class RecordedReplies {
public:
    explicit RecordedReplies(ShellFixture& fixture) : m_fixture(fixture) {}

    // The commands handed over so far.
    std::size_t handedOver() const { return m_fixture.facade->calls.size(); }

    // Sends the command handed over at `index` (the newest by default); the API method it called.
    QString send(int index = -1) {
        auto& calls = m_fixture.facade->calls;
        const auto& call = calls.at(index < 0 ? calls.size() + index : std::size_t(index));
        if (auto wrapper = std::dynamic_pointer_cast<client::CommandCachingWrapper>(call.command))
            wrapper->setCache(client::userResponseCache(m_fixture.context->name()));
        call.command->call(api, call.mode);
        return api.last().method;
    }

    // The service's answer to the request sent last; decoding runs on a timer, so wait for it.
    void reply(const QByteArray& body, int status = 200) {
        client::RpcResultEvent result;
        result.statusCode = status;
        result.body = body;
        api.last().responder->result(result);
    }
    // An error body of the service.
    void fault(const QByteArray& body, int status = 400) { reply(body, status); }
    // The connection dropped: no reply at all.
    void drop() {
        client::RpcFaultEvent failure;
        failure.fault.faultCode = QStringLiteral("Server.Error.Request");
        failure.fault.faultString = QStringLiteral("Connection closed");
        api.last().responder->fault(failure);
    }
    // The service's certificate was refused (cause: "unknown issuer", "not yet valid", ...).
    void refuseCertificate(const QString& cause) {
        client::RpcFaultEvent failure;
        failure.fault.faultCode = QStringLiteral("Channel.Security.Error");
        failure.fault.faultString = QStringLiteral("Security error accessing url");
        failure.fault.faultDetail = QStringLiteral("Certificate refused: %1. Destination: https://127.0.0.1:9").arg(cause);
        failure.fault.rootCause = cause;
        api.last().responder->fault(failure);
    }
    // Lets the decoding timer of a reply run.
    static void settle(int ms = 60) { QTest::qWait(ms); }

    RecordingMiraboApi api;

private:
    ShellFixture& m_fixture;
};

} // namespace testsupport
