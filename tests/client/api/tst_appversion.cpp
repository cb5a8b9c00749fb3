#include "client/api/AppVersion.h"

#include <QtTest>

using namespace client;

namespace {

QString g_label;
int g_reads = 0;
QString readLabel() {
    ++g_reads;
    return g_label;
}

QStringList g_logged;
QtMessageHandler g_previous = nullptr;
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "api.AppVersion" && type == QtInfoMsg)
        g_logged << message;
    g_previous(type, context, message);
}

} // namespace

class TestAppVersion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }
    void cleanupTestCase() {
        qInstallMessageHandler(g_previous);
        AppVersion::setDescriptorReader(nullptr);
    }
    void init() {
        g_reads = 0;
        g_logged.clear();
        AppVersion::setDescriptorReader(&readLabel);
    }

    void isSnapshot_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("snapshot");
        QTest::newRow("release") << "2.3.1" << false;
        QTest::newRow("dev suffix") << "2.3.1-dev" << true;
        QTest::newRow("dev prefix") << "devel-2" << true;
        QTest::newRow("no label") << QString() << false;
    }
    void isSnapshot() {
        QFETCH(QString, label);
        QFETCH(bool, snapshot);
        g_label = label;
        QCOMPARE(AppVersion::isSnapshot(), snapshot);
    }

    void readOnceAndKept() {
        g_label = "2.3.1";
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.1"));
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.1"));
        QCOMPARE(g_reads, 1);
        QCOMPARE(g_logged, QStringList{"Application version 2.3.1"});
    }

    void noLabelLooksAgain() {
        g_label = QString();
        QVERIFY(AppVersion::version().isNull());
        QVERIFY(AppVersion::version().isNull());
        QCOMPARE(g_reads, 2);
        QCOMPARE(g_logged.size(), 2);
    }

    void labelOfTheBuild() {
        AppVersion::setDescriptorReader(nullptr);
        QCOMPARE(AppVersion::version(), QStringLiteral(APP_VERSION_LABEL));
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
