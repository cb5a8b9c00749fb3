// A reply head past its bound, on the road of a JSON call: the call ends in a transport fault
// (the learner reads the connection fault in their language) and memory stays bounded.
#include "client/api/CallMode.h"
#include "client/api/JsonCommand.h"
#include "client/api/NetworkAccess.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/http/MessageResponders.h"
#include "client/event/FaultEvents.h"
#include "client/event/PageEvents.h"
#include "client/model/ResultLists.h"
#include "platform/net/BoundedNetworkAccessManager.h"
#include "support/CommandProbe.h"
#include "support/FoldersCall.h"
#include "support/PeakMemory.h"
#include "support/ScriptedHttpServer.h"

#include <QFile>
#include <QtTest>

using namespace client;
using namespace testsupport;

// Lets a ScriptedReply travel through QVariant, which is how Qt Test stores the cells that
// addColumn and QFETCH exchange.
Q_DECLARE_METATYPE(testsupport::ScriptedReply)

class TestReplyHeadBound : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> server;

private slots:
    void initTestCase() {
        QVERIFY(addCaCertificatesFromFile(ScriptedHttpServer::caFile()) > 0);
        server = std::make_unique<ScriptedHttpServer>(ScriptedHttpServer::Scheme::Https);
        QVERIFY(server->listen());
        // The cast yields null for a manager of another class, so the suite stops here instead of
        // measuring a connection that has no bound on its replies.
        QVERIFY(qobject_cast<platform::net::BoundedNetworkAccessManager*>(apiNetworkAccessManager()));
    }

    void headPastTheBoundIsATransportFault_data() {
        QTest::addColumn<ScriptedReply>("reply");
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        QTest::newRow("1 MB header line")
            << ScriptedReply::rawBytes(ok + "X-Big: " + QByteArray(1 << 20, 'a') + "\r\n\r\n{}");
        QTest::newRow("1 GB header line, never ending")
            << ScriptedReply::rawBytes(ok + "X-Big: ").thenFilled(qint64(1) << 30);
    }
    void headPastTheBoundIsATransportFault() {
        QFETCH(ScriptedReply, reply);
        // The folders call needs a token before it goes out, so this reply is used first and the
        // long head meets the second request.
        server->enqueue("/api/auth/tokens", ScriptedReply::json(R"({"token":"T","expires":86400})"));
        server->enqueue("/api/folders", reply);
        MiraboApiImpl api;
        api.setOverrideEndpoint(server->baseUrl());
        api.setCredentials({"alice", "pw"});
        auto call = std::make_shared<FoldersCall>();
        CommandProbe probe(*call);
        // A peak never falls, so it is read after the row's own data exists: the 1 MB header built
        // by the test is already in this figure and only growth during the call counts.
        const qint64 before = peakMemoryKiB();
        call->call(api, CallMode::REQUIRED);
        QTRY_VERIFY_WITH_TIMEOUT(probe.answered(), 15000);
        const qint64 after = peakMemoryKiB();
        qInfo("peak memory %lld KiB before the call, %lld KiB after", before, after);
        auto* fault = probe.causeAs<GenericFaultEvent>();
        QVERIFY(fault);
        // No status: a transport fault, shown to the learner as the connection fault.
        QCOMPARE(fault->statusCode(), 0);
        QCOMPARE(fault->fault().faultCode, HttpMessageResponder::FAULT_REQUEST);
        // The detail names the bound, 65536 bytes or 64 KiB. The smaller row sends a header value
        // of 1048576 bytes, sixteen times that, so both rows end in the same fault.
        QVERIFY2(fault->fault().faultDetail.contains("longer than the 65536 bytes taken"),
                 qPrintable(fault->fault().faultDetail));
        QVERIFY2(fault->fault().faultDetail.endsWith("/api/folders"), qPrintable(fault->fault().faultDetail));
        // Both figures are in KiB, so the allowance is 204800 KiB or 200 MiB. Holding the 1 GiB
        // reply would add about 1048576 KiB and break it.
        QVERIFY2(after < before + 200 * 1024, qPrintable(QString::number(after)));
    }
};

QTEST_GUILESS_MAIN(TestReplyHeadBound)
#include "tst_replyheadbound.moc"
