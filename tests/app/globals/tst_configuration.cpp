#include "app/globals/Configuration.h"
#include "app/globals/Edition.h"
#include "app/utils/Cipher.h"
#include "platform/store/StorageLocation.h"

#include <QCommandLineParser>
#include <QtTest>

using namespace app;

// Where the credentials key comes from: an option shows in the process list, so a file and the
// environment may give it too.
class TestConfiguration : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        qunsetenv(Configuration::CREDENTIALS_KEY_VARIABLE);
        Configuration::current() = Configuration();
        Configuration::apply();
        platform::setStorageDirectory({});
    }

    void credentialsKey_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QByteArray>("fileContent"); // none: no file option
        QTest::addColumn<QString>("environment");    // none: not set
        QTest::addColumn<QString>("key");
        const QString unset;
        QTest::newRow("option") << "opcjaaa1" << QByteArray() << unset << "opcjaaa1";
        QTest::newRow("file") << unset << QByteArray("zplikuu2\n") << unset << "zplikuu2";
        QTest::newRow("file with CRLF") << unset << QByteArray("zplikuu3\r\nrest") << unset << "zplikuu3";
        QTest::newRow("environment") << unset << QByteArray() << "srodowi4" << "srodowi4";
        QTest::newRow("option before file") << "opcjaaa5" << QByteArray("zplikuu5") << "srodowi5" << "opcjaaa5";
        QTest::newRow("file before environment") << unset << QByteArray("zplikuu6") << "srodowi6" << "zplikuu6";
        QTest::newRow("nothing: the build's") << unset << QByteArray() << unset << Edition::current().credentialsKey;
    }
    void credentialsKey() {
        QFETCH(QString, option);
        QFETCH(QByteArray, fileContent);
        QFETCH(QString, environment);
        QFETCH(QString, key);
        QTemporaryDir dir;
        QStringList arguments{"flashcards"};
        if (!option.isNull())
            arguments << "--credentials-key" << option;
        if (!fileContent.isNull()) {
            QFile file(dir.filePath("key"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileContent);
            file.close();
            arguments << "--credentials-key-file" << file.fileName();
        }
        if (!environment.isNull())
            qputenv(Configuration::CREDENTIALS_KEY_VARIABLE, environment.toUtf8());
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        QVERIFY(parser.parse(arguments));
        QString error;
        QVERIFY(Configuration::applyOptions(parser, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(Configuration::current().credentialsKey, key);
        QCOMPARE(Cipher::key(), key);
    }

    void unreadableKeyFile() {
        QTemporaryDir dir;
        QCommandLineParser parser;
        Configuration::addOptions(parser);
        QVERIFY(parser.parse({"flashcards", "--credentials-key-file", dir.filePath("missing")}));
        QString error;
        QVERIFY(!Configuration::applyOptions(parser, &error));
        QVERIFY2(error.contains(dir.filePath("missing")), qPrintable(error));
        QCOMPARE(Configuration::current().credentialsKey, Edition::current().credentialsKey);
    }

    // A data folder of an older version, readable by everyone, becomes the owner's only.
    void storageFolderBecomesOwnerOnly() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755)));
        platform::setStorageDirectory(folder);
        QVERIFY(platform::secureStorageDirectory());
        QCOMPARE(QFile::permissions(folder) & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
        platform::setStorageDirectory(dir.filePath("new/data"));
        QVERIFY(platform::secureStorageDirectory());
        QCOMPARE(QFile::permissions(dir.filePath("new/data")) & QFileDevice::Permissions(0x0077),
                 QFileDevice::Permissions());
    }

    // What the shell refuses to start with: the session token never travels in the clear, so
    // only an https endpoint is taken.
    void buildDefaultsAreUsable() { QCOMPARE(Configuration().problem(), QString()); }

    // The session token never travels in the clear: only an https endpoint is taken.
    void endpointMustBeHttps_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("refused");
        QTest::newRow("https") << "https://api.example.org" << false;
        QTest::newRow("https, upper case, port and path") << "HTTPS://127.0.0.1:8443/base" << false;
        QTest::newRow("none: the operation table's own") << "" << false;
        QTest::newRow("http") << "http://api.example.org" << true;
        QTest::newRow("http on loopback") << "http://127.0.0.1:8080" << true;
        QTest::newRow("other scheme") << "ftp://api.example.org" << true;
        QTest::newRow("no scheme") << "api.example.org" << true;
        QTest::newRow("no host") << "https://" << true;
    }
    void endpointMustBeHttps() {
        QFETCH(QString, endpoint);
        QFETCH(bool, refused);
        Configuration configuration;
        configuration.endpoint = endpoint;
        const QString problem = configuration.problem();
        QCOMPARE(!problem.isEmpty(), refused);
        if (refused) {
            QVERIFY2(problem.contains("https://"), qPrintable(problem));
            QVERIFY2(problem.contains(endpoint), qPrintable(problem));
        }
    }

    // A mistyped address is named for what is wrong with it.
    void addressProblems_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("message");
        QTest::newRow("port out of range") << "https://127.0.0.1:99999" << "has the port \"99999\"";
        QTest::newRow("port zero") << "https://127.0.0.1:0/api" << "has the port \"0\"";
        QTest::newRow("port not a number") << "https://127.0.0.1:84x3" << "has the port \"84x3\"";
        QTest::newRow("a query") << "https://127.0.0.1:8443/?token=1" << "holds a query or a fragment";
        QTest::newRow("a fragment") << "https://127.0.0.1:8443/#api" << "holds a query or a fragment";
        QTest::newRow("an empty query") << "https://127.0.0.1:8443/?" << "holds a query or a fragment";
        QTest::newRow("the highest port") << "https://127.0.0.1:65535" << "";
    }
    void addressProblems() {
        QFETCH(QString, endpoint);
        QFETCH(QString, message);
        Configuration configuration;
        configuration.endpoint = endpoint;
        const QString problem = configuration.problem();
        QCOMPARE(problem.isEmpty(), message.isEmpty());
        QVERIFY2(problem.contains(message), qPrintable(problem));
        QVERIFY2(!problem.contains("not an https:// address"), qPrintable(problem));
        QVERIFY(Configuration::addressProblem("site address", endpoint).contains(message));
    }

    void credentialsInTheAddressAreNotRepeated() {
        Configuration configuration;
        configuration.endpoint = "http://user:secret@api.example.org";
        const QString problem = configuration.problem();
        QVERIFY(!problem.isEmpty());
        QVERIFY2(!problem.contains("secret"), qPrintable(problem));
        configuration.endpoint = "https://user:secret@api.example.org:99999";
        QVERIFY2(!configuration.problem().contains("secret"), qPrintable(configuration.problem()));
        QVERIFY(configuration.problem().contains("99999"));
    }
};

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
