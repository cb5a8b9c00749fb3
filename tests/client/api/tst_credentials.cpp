/*
 * Checks the value behaviour of a user name and password pair: when it counts as anonymous, when
 * two pairs are equal, and what its text form shows.
 */
#include "client/api/Credentials.h"

#include <QtTest>

using namespace client;

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void anonymousPair_data() {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("anonymous");
        // Only the exact text "null" in both halves makes a pair anonymous. One real half, empty
        // strings or "NULL" in capitals are enough to make it an ordinary pair.
        QTest::newRow("both null") << "null" << "null" << true;
        QTest::newRow("real user, password null") << "ala" << "null" << false;
        QTest::newRow("user null, real password") << "null" << "secret" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("case differs") << "NULL" << "null" << false;
    }
    void anonymousPair() {
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(bool, anonymous);
        QCOMPARE(Credentials(username, password).isAnonymous(), anonymous);
    }

    void defaultIsAnonymous() {
        QVERIFY(Credentials().isAnonymous());
        QCOMPARE(Credentials(), Credentials::anonymous());
    }

    void textFormLeavesPasswordOut() {
        const Credentials c("ala", "pa55-w0rd");
        QVERIFY(c.toString().contains("ala"));
        QVERIFY(!c.toString().contains("pa55-w0rd"));
    }

    void equalityComparesBothExactly() {
        QCOMPARE(Credentials("ala", "x"), Credentials("ala", "x"));
        QVERIFY(Credentials("ala", "x") != Credentials("ala", "y"));
        // The blank after the name makes it another user: the comparison trims nothing.
        QVERIFY(Credentials("ala", "x") != Credentials("ala ", "x"));
    }
};

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
