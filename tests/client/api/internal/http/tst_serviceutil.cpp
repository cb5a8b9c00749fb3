/*
 * Checks how ServiceUtil turns an operation name into rights, a URL, headers and a ready service
 * object, without sending anything. The XML text below is parsed once into a ServiceDescription,
 * which the permission and URL tests query by operation name. The header tests depend on static
 * state outside the class: the descriptor reader installed in AppVersion and the device id in
 * MiraboApiImpl. QtTest runs the slots in the order they are declared, so a test that changes the
 * device id must put back the value that later header tests expect.
 */
#include "client/api/AppVersion.h"
#include "client/api/internal/MiraboApiImpl.h"
#include "client/api/internal/ServiceDescription.h"
#include "client/api/internal/http/ServiceUtil.h"

#include <QtTest>

using namespace client;

namespace {

// Rows differ by one feature at a time, so a failing test points to one attribute or placeholder
// form. The XML comment between the rows makes parse cope with nodes that are not calls.
const QByteArray kTable =
    "<?xml version=\"1.0\"?>\n"
    "<service endpoint=\"http://api.mirabo.test\">\n"
    "    <!-- a comment between rows -->\n"
    "    <call name=\"plain\" path=\"/api/plain\" method=\"GET\"/>\n"
    "    <call name=\"authFalse\" path=\"/api/a\" method=\"GET\" auth=\"false\"/>\n"
    "    <call name=\"authTrue\" path=\"/api/b\" method=\"POST\" auth=\"true\"/>\n"
    "    <call name=\"guest\" path=\"/api/c\" method=\"GET\" auth=\"true\" anonym=\"true\"/>\n"
    "    <call name=\"secure\" path=\"/api/secure/{0}\" method=\"POST\" secure=\"true\"/>\n"
    "    <call name=\"two\" path=\"/api/folders/{0}/sets/{1}/delete\" method=\"POST\"/>\n"
    "    <call name=\"twice\" path=\"/api/{0}/x/{0}\" method=\"GET\"/>\n"
    "    <call name=\"absolute\" path=\"{0}\" method=\"GET\" auth=\"true\" anonym=\"true\" absolut-path=\"true\"/>\n"
    "    <call name=\"other\" path=\"/api/other\" method=\"GET\" auth=\"TRUE\"/>\n"
    "</service>\n";

// Its address is handed to AppVersion, and its text comes back after "app" in the expected Accept
// headers, so both must change together.
QString versionLabel() { return QStringLiteral("2.5.0"); }

} // namespace

class TestServiceUtil : public QObject {
    Q_OBJECT

    ServiceDescription table = ServiceDescription::parse(kTable);

private slots:
    // Runs before the first test; acceptHeader and the prepared service test need the reader in
    // place to get 2.5.0.
    void initTestCase() { AppVersion::setDescriptorReader(&versionLabel); }

    // The two answers are independent: anonym="true" makes a call allowed without removing its
    // need for a token. A name with no row counts as open here, whereas getCallDetails throws for
    // it.
    void permissions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("needsToken");
        QTest::newRow("no auth") << "plain" << true << false;
        QTest::newRow("auth false") << "authFalse" << true << false;
        QTest::newRow("auth true") << "authTrue" << false << true;
        QTest::newRow("auth and anonym") << "guest" << true << true;
        QTest::newRow("only the exact text true counts") << "other" << true << false;
        QTest::newRow("no row") << "missing" << true << false;
    }
    void permissions() {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        QFETCH(bool, needsToken);
        QCOMPARE(ServiceUtil::checkAllowed(table, name), allowed);
        QCOMPARE(ServiceUtil::needsAuthorization(table, name), needsToken);
    }

    // Rows with a params list shorter than the placeholders, or empty, keep the unfilled {n} text
    // in the URL instead of failing.
    void urls_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("method");
        const QString ep = "http://api.mirabo.test";
        QTest::newRow("relative path") << ep << "plain" << QStringList() << ep + "/api/plain" << "GET";
        QTest::newRow("two placeholders")
            << ep << "two" << QStringList{"3", "8"} << ep + "/api/folders/3/sets/8/delete" << "POST";
        QTest::newRow("every occurrence") << ep << "twice" << QStringList{"7"} << ep + "/api/7/x/7" << "GET";
        QTest::newRow("unmatched placeholders stay")
            << ep << "two" << QStringList{"3"} << ep + "/api/folders/3/sets/{1}/delete" << "POST";
        QTest::newRow("no parameters at all")
            << ep << "two" << QStringList() << ep + "/api/folders/{0}/sets/{1}/delete" << "POST";
        // secure="true" turns the http endpoint into https.
        QTest::newRow("secure row") << ep << "secure" << QStringList{"1"} << "https://api.mirabo.test/api/secure/1"
                                    << "POST";
        // Only the endpoint's scheme may change. Replacing "http:" throughout the finished URL
        // would also turn this parameter into "https:x".
        QTest::newRow("secure row leaves a parameter alone")
            << ep << "secure" << QStringList{"http:x"} << "https://api.mirabo.test/api/secure/http:x" << "POST";
        QTest::newRow("secure row on https") << "https://api.mirabo.test" << "secure" << QStringList{"1"}
                                             << "https://api.mirabo.test/api/secure/1" << "POST";
        // The space in the parameter stays as it is: no percent-encoding happens at this step.
        QTest::newRow("absolute path ignores the endpoint")
            << ep << "absolute" << QStringList{"http://cdn.example.org/a b.jpg"} << "http://cdn.example.org/a b.jpg"
            << "GET";
        // Filling {0} and then {1} in turn would give /api/folders/8/sets/8/delete, because the
        // inserted "{1}" would be matched by the second step.
        QTest::newRow("a parameter holding a placeholder is not filled again")
            << ep << "two" << QStringList{"{1}", "8"} << ep + "/api/folders/{1}/sets/8/delete" << "POST";
    }
    void urls() {
        QFETCH(QString, endpoint);
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        QFETCH(QString, url);
        QFETCH(QString, method);
        // Works on a copy, as each row sets its own endpoint and the member is shared by the other
        // tests.
        ServiceDescription t = table;
        t.endpoint = endpoint;
        QCOMPARE(ServiceUtil::getCallDetails(t, name, params), (CallDetails{url, method}));
    }

    // The message is compared too, so its wording is part of what callers get.
    void unknownOperationThrows() {
        try {
            ServiceUtil::getCallDetails(table, "noSuch", {});
            QFAIL("no error");
        } catch (const std::invalid_argument& e) {
            QCOMPARE(QString(e.what()), QString("Function: noSuch not found"));
        }
    }

    // Where the URL has a dot, the expected label is the piece just before its last dot, wherever
    // that falls: "mirabo" before ".com/api/folders", but "abc" before ".jpg". Without a dot it is
    // the host, with the port cut off.
    void acceptLabel_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("label");
        QTest::newRow("second-level host") << "https://mirabo.com/api/sets/12" << "mirabo";
        QTest::newRow("three labels") << "https://api.mirabo.com/api/folders" << "mirabo";
        QTest::newRow("picture link") << "http://img.cdn.example.net/pics/abc.jpg" << "abc";
        QTest::newRow("picture link, other host") << "http://x.org/a/b/abc.jpg" << "abc";
        QTest::newRow("no dot: the host") << "http://localhost:8080/api/sets" << "localhost";
    }
    void acceptLabel() {
        QFETCH(QString, url);
        QFETCH(QString, label);
        QCOMPARE(ServiceUtil::acceptLabel(url), label);
    }

    void acceptHeader() {
        QCOMPARE(ServiceUtil::acceptHeader("https://mirabo.com/api/sets/12"),
                 QString("application/vnd.mirabo.api-v1.11-app2.5.0+json"));
    }

    // With no token the plus sign still leads the value. The last assignment also leaves
    // "device_id" for the next test, which expects it in its Authorization header.
    void authorizationHeader() {
        MiraboApiImpl::DEVICE_ID = "g0123";
        QCOMPARE(ServiceUtil::authorizationHeader(std::nullopt), QString("+g0123"));
        QCOMPARE(ServiceUtil::authorizationHeader(AuthToken("tok", QDateTime::currentDateTime())),
                 QString("tok+g0123"));
        MiraboApiImpl::DEVICE_ID = "device_id";
        QCOMPARE(ServiceUtil::authorizationHeader(std::nullopt), QString("+device_id"));
    }

    void preparedServiceCarriesRequestAndHeaders() {
        const CallDetails details{"https://mirabo.com/api/sets", "POST"};
        const RequestParameters params{{"name", "x"}};
        const auto service =
            ServiceUtil::prepareService(details, params, AuthToken("t1", QDateTime::currentDateTime()), {},
                                        ServiceKind::Gzip);
        // The factory returns a base pointer, so the cast is what shows that the kind picked the
        // right subclass.
        QVERIFY(dynamic_cast<GzipHttpService*>(service.get()));
        QCOMPARE(service->url, details.url);
        QCOMPARE(service->method, QString("POST"));
        QCOMPARE(service->request, params);
        QCOMPARE(service->requestTimeoutMs, 20000);
        // A list comparison, so the order of the headers counts as well as their content.
        const HeaderList expected{{"Authorization", "t1+device_id"},
                                  {"Accept-Encoding", "gzip"},
                                  {"Accept", "application/vnd.mirabo.api-v1.11-app2.5.0+json"},
                                  {"Connection", "Keep-Alive"}};
        QCOMPARE(service->headers, expected);

        const auto binary = ServiceUtil::prepareService(details, {}, std::nullopt, {}, ServiceKind::Binary);
        QVERIFY(dynamic_cast<BinaryHttpService*>(binary.get()));
        // Authorization stays the first header even when there is no token.
        QCOMPARE(binary->headers.first().second, QByteArray("+device_id"));
    }
};

QTEST_GUILESS_MAIN(TestServiceUtil)
#include "tst_serviceutil.moc"
