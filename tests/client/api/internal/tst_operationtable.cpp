/*
 * Checks the operation table built into the client: its size, its unique names, its methods and
 * which operations are open to guests. Two tests read the shared table from embedded() and look
 * rows up with find(), while the third hands parse() broken XML and expects an exception.
 * Attributes are read as raw text or through isTrue().
 */
#include "client/api/internal/ServiceDescription.h"

#include <QtTest>

using namespace client;

class TestOperationTable : public QObject {
    Q_OBJECT

private slots:
    void embeddedTableHasEveryRow() {
        const ServiceDescription& table = ServiceDescription::embedded();
        QCOMPARE(table.calls.size(), 61);
        QVERIFY(!table.endpoint.isEmpty());
        QVERIFY(!table.endpoint.endsWith('/'));

        QSet<QString> names;
        int auth = 0;
        QStringList guests;
        for (const ServiceCall& call : table.calls) {
            QVERIFY2(!names.contains(call.name()), qPrintable(call.name()));
            names.insert(call.name());
            QVERIFY(call.method() == "GET" || call.method() == "POST");
            QVERIFY(!call.path().isEmpty());
            if (call.isTrue("auth"))
                ++auth;
            // A row counts as a guest operation when it lacks auth or when it has anonym as well.
            // With auth set on 49 of the 61 rows, 12 get here by the first half, and the other 7
            // of the 19 names below carry both flags.
            if (!call.isTrue("auth") || call.isTrue("anonym"))
                guests << call.name();
        }
        QCOMPARE(auth, 49);
        // Names are collected in table order, so swapping two guest rows fails this comparison
        // too.
        QCOMPARE(guests, QStringList({"serverConfig", "getSearchSuggestions", "getSets", "getSetDetails",
                                      "getPackages", "getPackageDetails", "getPackageProposals",
                                      "getTutorial", "respondToFlashcard", "respondToFlashcardsBatch",
                                      "getFoldersAnonymous", "getSetsInFolderAnonymous",
                                      "getFlashcardsForToday", "getSalt", "getToken", "logOut", "addUser",
                                      "recoverPassword", "binaryGet"}));
    }

    void rowsKeepTheirAttributes() {
        const ServiceDescription& table = ServiceDescription::embedded();
        const ServiceCall* token = table.find("getToken");
        QVERIFY(token);
        QCOMPARE(token->path(), QString("/api/auth/tokens"));
        QCOMPARE(token->method(), QString("POST"));
        QCOMPARE(token->attribute("auth"), QString("false"));
        QVERIFY(token->isTrue("secure"));

        const ServiceCall* binary = table.find("binaryGet");
        QVERIFY(binary);
        QCOMPARE(binary->path(), QString("{0}"));
        QVERIFY(binary->hasAttribute("absolut-path"));

        const ServiceCall* account = table.find("checkAccount");
        QVERIFY(account);
        QCOMPARE(account->method(), QString("GET"));
        QVERIFY(account->isTrue("auth"));
        QVERIFY(!account->isTrue("anonym"));

        // An unknown name gives a null pointer, which has to be tested before use.
        QVERIFY(!table.find("noSuchOperation"));
        QVERIFY(table.find("logOut")->isTrue("addAuth"));
    }

    void malformedTableThrows() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ServiceDescription::parse("<service><call name="));
    }
};

QTEST_GUILESS_MAIN(TestOperationTable)
#include "tst_operationtable.moc"
