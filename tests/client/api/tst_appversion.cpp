/*
 * Checks how the application version label is read, kept and classed as a development one. A fake
 * reader, readLabel, returns g_label and counts its calls in g_reads, so a test sets g_label first
 * and can then see how often the label was fetched. init() installs that reader again before each
 * test and data row.
 */
#include "client/api/AppVersion.h"

#include "support/LogRecorder.h"

#include <QtTest>

using namespace client;

namespace {

QString g_label;
int g_reads = 0;
QString readLabel() {
    ++g_reads;
    return g_label;
}

} // namespace

class TestAppVersion : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { AppVersion::setDescriptorReader(nullptr); }
    void init() {
        g_reads = 0;
        // Installing a reader also has to drop the label kept so far. Otherwise the row
        // "2.3.1-dev" would still see "2.3.1" from the row before it.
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
        testsupport::LogRecorder log({QStringLiteral("api.AppVersion")});
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.1"));
        QCOMPARE(AppVersion::version(), QStringLiteral("2.3.1"));
        QCOMPARE(g_reads, 1);
        QCOMPARE(log.messages(platform::LogLevel::Info), QStringList{"Application version 2.3.1"});
    }

    void noLabelLooksAgain() {
        // A null label is not kept: both calls go back to the reader, so g_reads reaches 2 and the
        // log line appears twice.
        g_label = QString();
        testsupport::LogRecorder log({QStringLiteral("api.AppVersion")});
        QVERIFY(AppVersion::version().isNull());
        QVERIFY(AppVersion::version().isNull());
        QCOMPARE(g_reads, 2);
        QCOMPARE(log.messages(platform::LogLevel::Info), (QStringList{"Application version ", "Application version "}));
    }

    void labelOfTheBuild() {
        // Null brings back the built-in source of the label in place of readLabel.
        AppVersion::setDescriptorReader(nullptr);
        QCOMPARE(AppVersion::version(), QStringLiteral(EXPECTED_VERSION_LABEL));
        // Only a development build reports a development label (and so writes the full log).
        QCOMPARE(AppVersion::isSnapshot(), AppVersion::developmentBuild());
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+(-dev)?$").match(AppVersion::version()).hasMatch());
    }
};

QTEST_GUILESS_MAIN(TestAppVersion)
#include "tst_appversion.moc"
