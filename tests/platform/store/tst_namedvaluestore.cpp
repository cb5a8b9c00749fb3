/*
 * Checks NamedValueStore, which keeps typed values under string keys in one file per store name,
 * and encodePathComponent, which turns a free name into a single path component. initTestCase must
 * run first: it registers Mark, the custom type stored below, and points the storage directory at
 * m_dir, which the stores of all tests share. They stay apart by using different store names. Some
 * tests change the file itself between calls to see how the store takes damage or missing
 * permissions.
 */
#include "platform/amf/TypeRegistry.h"
#include "platform/store/NamedValueStore.h"
#include "platform/store/StorageLocation.h"
#include "support/FileChecks.h"

#include <QtTest>

using namespace platform;

namespace {

struct Mark {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString note MEMBER note)
public:
    int id = 0;
    QString note;
    bool operator==(const Mark&) const = default;
};

} // namespace

class TestNamedValueStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        TypeRegistry::instance().registerType<Mark>(QStringLiteral("test::Mark"), QStringLiteral("Mark"));
        setStorageDirectory(m_dir.path());
    }
    void cleanupTestCase() { setStorageDirectory({}); }

    void encodePathComponent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "ala" << "ala";
        QTest::newRow("e-mail") << "jan.kowalski+x@wp.pl" << "jan.kowalski+x@wp.pl";
        QTest::newRow("blanks and letters") << QString::fromUtf8("Łukasz Ćma_1-2") << QString::fromUtf8("Łukasz Ćma_1-2");
        // A name that is exactly one or two dots would mean a folder, so its dots are encoded. In
        // other names dots stay: in ../../etc the encoded slashes already keep it from being a
        // path of several parts.
        QTest::newRow("dot") << "." << "%2E";
        QTest::newRow("dot dot") << ".." << "%2E%2E";
        QTest::newRow("three dots stay") << "..." << "...";
        QTest::newRow("climbing out") << "../../etc" << "..%2F..%2Fetc";
        QTest::newRow("backslash") << "..\\x" << "..%5Cx";
        QTest::newRow("percent") << "50%" << "50%25";
        QTest::newRow("control") << QStringLiteral("a\nb") << "a%0Ab";
        QTest::newRow("refused by file systems") << "a:b*c?d\"e<f>g|h" << "a%3Ab%2Ac%3Fd%22e%3Cf%3Eg%7Ch";
        QTest::newRow("empty") << "" << "";
    }
    void encodePathComponent() {
        QFETCH(QString, name);
        QFETCH(QString, encoded);
        QCOMPARE(platform::encodePathComponent(name), encoded);
    }

    void encodedNamesStayDistinct() {
        // The percent sign is encoded too, which keeps names apart: a/b becomes a%2Fb, while the
        // name a%2Fb becomes a%252Fb. Left alone, both would give the same file name.
        QVERIFY(platform::encodePathComponent("a/b") != platform::encodePathComponent("a%2Fb"));
        QVERIFY(platform::encodePathComponent("..") != platform::encodePathComponent("%2E%2E"));
    }

    void valuesKeepTheirTypes() {
        NamedValueStore store(QStringLiteral("typed"));
        QVERIFY(store.setValue("flag", true));
        QVERIFY(store.setValue("count", 42));
        QVERIFY(store.setValue("text", QStringLiteral("zażółć")));
        QVERIFY(store.setValue("marks", QVariant::fromValue(QList<Mark>{{1, "a"}, {2, "b"}})));
        QVERIFY(store.setValue("seen", QVariantMap{{"1.0", true}}));

        const NamedValueStore again(QStringLiteral("typed"));
        QCOMPARE(again.value("flag").value(), QVariant(true));
        QCOMPARE(again.value("count").value().toInt(), 42);
        QCOMPARE(again.value("text").value(), QVariant(QStringLiteral("zażółć")));
        // The list was set as QList<Mark> but is read as a QVariantList, with a Mark inside each
        // element.
        const QVariantList marks = again.value("marks").value().toList();
        QCOMPARE(marks.size(), 2);
        QCOMPARE(marks[1].value<Mark>(), (Mark{2, "b"}));
        QCOMPARE(again.value("seen").value().toMap().value("1.0"), QVariant(true));
        // A key that was never set is no error: the call succeeds and yields an invalid QVariant.
        QVERIFY(!again.value("missing").value().isValid());
        QCOMPARE(testsupport::permissionBits(again.filePath()), 0600);
    }

    void removingAValue() {
        NamedValueStore store(QStringLiteral("remove"));
        QVERIFY(store.setValue("a", 1));
        QVERIFY(store.setValue("b", 2));
        // Setting an invalid QVariant removes the key, so b alone is left.
        QVERIFY(store.setValue("a", QVariant()));
        QCOMPARE(store.values().value().keys(), QStringList{"b"});
    }

    void storesAreSeparateFiles() {
        // The first two names would collide if blanks were replaced by underscores, and the third
        // would leave the folder if used as it stands. Its file must still lie directly in values
        // under the storage directory.
        NamedValueStore a(QStringLiteral("a b")), b(QStringLiteral("a_b")), climbing(QStringLiteral(".."));
        QVERIFY(a.setValue("k", 1));
        QVERIFY(b.setValue("k", 2));
        QVERIFY(climbing.setValue("k", 3));
        QCOMPARE(a.value("k").value().toInt(), 1);
        QCOMPARE(b.value("k").value().toInt(), 2);
        QVERIFY(QFileInfo(climbing.filePath()).absolutePath() == QDir(m_dir.path()).absoluteFilePath("values"));
    }

    void missingFileIsEmpty() {
        const NamedValueStore store(QStringLiteral("nobody"));
        QVERIFY(store.values());
        QVERIFY(store.values().value().isEmpty());
    }

    void damagedFile() {
        NamedValueStore store(QStringLiteral("damaged"));
        // Run alone, this test has no earlier store write that would have made the folder.
        QDir().mkpath(QFileInfo(store.filePath()).absolutePath());
        QFile file(store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x0a\x0b\x01\xff\xff\xff");
        file.close();
        QVERIFY(!store.value("k"));
        QVERIFY(!store.value("k").error().isEmpty());
        // Nothing could be read from it again: the next write replaces it.
        QVERIFY(store.setValue("k", 5));
        QCOMPARE(store.value("k").value().toInt(), 5);
    }

    void unreadableFileIsLeftAlone() {
        NamedValueStore store(QStringLiteral("locked"));
        QVERIFY(store.setValue("answers", 3));
        // Unlike damaged content, a file that can't be opened may still hold good values, so the
        // write must fail instead of replacing it. The 3 read back once the mode is restored shows
        // that it did.
        QVERIFY(testsupport::setPermissionBits(store.filePath(), 0));
        // Some users, such as root, can read despite mode 0, and then the failure can't be
        // provoked. The mode is put back before the skip.
        if (QFile file(store.filePath()); file.open(QIODevice::ReadOnly)) {
            testsupport::setPermissionBits(store.filePath(), 0600);
            QSKIP("this user reads files without read permission");
        }
        QVERIFY(!store.setValue("other", 1));
        QVERIFY(testsupport::setPermissionBits(store.filePath(), 0600));
        QCOMPARE(store.value("answers").value().toInt(), 3);
        QVERIFY(!store.value("other").value().isValid());
    }
};

QTEST_GUILESS_MAIN(TestNamedValueStore)
#include "tst_namedvaluestore.moc"
