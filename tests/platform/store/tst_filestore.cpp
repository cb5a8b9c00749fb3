#include "platform/store/FileStore.h"
#include "support/FileChecks.h"
#include "support/FullStorage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;
using testsupport::folderEntries;
using testsupport::permissionBits;

class TestFileStore : public QObject {
    Q_OBJECT
private slots:
    // The contents grow and then shrink to nothing, so bytes left over from an earlier version
    // would show. Writing an empty array must leave an existing, empty file: readFile then
    // succeeds with no bytes.
    void writeReadAndReplace() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a/b/value.bin"); // folders are made
        QVERIFY(writeFileAtomic(path, QByteArray("first")).ok());
        QCOMPARE(readFile(path).value(), QByteArray("first"));
        QVERIFY(writeFileAtomic(path, QByteArray("second, longer")).ok());
        QCOMPARE(readFile(path).value(), QByteArray("second, longer"));
        QVERIFY(writeFileAtomic(path, QByteArray()).ok());
        auto empty = readFile(path);
        QVERIFY(empty.ok());
        QVERIFY(empty->isEmpty());
        QCOMPARE(folderEntries(dir.filePath("a/b")), QStringList{"value.bin"});
    }

    // While the new content is being written, the file holds the old one: a crash at that point
    // leaves it whole. A writer that fails halfway leaves it untouched and no temporary behind.
    void failureHalfwayKeepsOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("queue.dat");
        QVERIFY(writeFileAtomic(path, QByteArray("old content")).ok());
        QByteArray seenDuringWrite;
        // The writer puts 8 bytes on the device, fewer than the 11 of the old content, and then
        // reads the target by its path while its own write is still open. Returning false must
        // make the whole call fail.
        auto result = writeFileAtomic(path, [&](QIODevice& device) {
            device.write("new cont");
            seenDuringWrite = readFile(path).value();
            return false; // e.g. the serialisation failed
        });
        QVERIFY(!result.ok());
        QVERIFY(result.error().contains(path));
        QCOMPARE(seenDuringWrite, QByteArray("old content"));
        QCOMPARE(readFile(path).value(), QByteArray("old content"));
        QCOMPARE(folderEntries(dir.path()), QStringList{"queue.dat"});
    }

    void failureOnNewFileLeavesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath("new.dat");
        // write() returns the number of bytes taken, here 1, so the comparison gives false and the
        // writer reports failure after a byte has already gone out.
        QVERIFY(!writeFileAtomic(path, [](QIODevice& d) { return d.write("x") < 0; }).ok());
        QVERIFY(!QFile::exists(path));
        QVERIFY(folderEntries(dir.path()).isEmpty());
    }

    // The last step, the rename, fails: reported, and the temporary file does not stay.
    void failedRenameLeavesNoTemporary() {
        QTemporaryDir dir;
        const QString path = dir.filePath("value");
        auto result = writeFileAtomic(path, [&](QIODevice& device) {
            device.write("content");
            // mkpath makes both value and value/occupied and returns true, so the writer counts as
            // successful and the failure comes afterwards: a file can't be renamed over a folder.
            return QDir().mkpath(path + "/occupied"); // a folder takes the name meanwhile
        });
        QVERIFY(!result.ok());
        QVERIFY(!result.error().isEmpty());
        QCOMPARE(folderEntries(dir.path()), QStringList{"value"});
        QVERIFY(QFileInfo(path).isDir());
    }

    void cannotReplaceFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("taken"));
        QVERIFY(writeFileAtomic(dir.filePath("taken/inner"), QByteArray("keep")).ok());
        auto result = writeFileAtomic(dir.filePath("taken"), QByteArray("x"));
        QVERIFY(!result.ok());
        QVERIFY(!result.error().isEmpty());
        QCOMPARE(folderEntries(dir.path()), QStringList{"taken"});
        QCOMPARE(readFile(dir.filePath("taken/inner")).value(), QByteArray("keep"));
    }

    void parentIsAFile() {
        QTemporaryDir dir;
        QVERIFY(writeFileAtomic(dir.filePath("plain"), QByteArray("x")).ok());
        // The parent folder can't be made because a plain file holds its name. The error must
        // mention the folder, and the file in the way keeps its content.
        auto result = writeFileAtomic(dir.filePath("plain/child"), QByteArray("y"));
        QVERIFY(!result.ok());
        QVERIFY(result.error().contains(QStringLiteral("folder")));
        QCOMPARE(readFile(dir.filePath("plain")).value(), QByteArray("x"));
    }

    // Modes and FileAccess values travel as int; permissions() casts the latter back. Default
    // access carries over the mode of the file being replaced, e.g. 0640 stays 0640, while
    // OwnerOnly narrows 0644 to 0600.
    void permissions_data() {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::addColumn<int>("access");
        QTest::addColumn<int>("after");
        QTest::newRow("new, owner only") << -1 << int(FileAccess::OwnerOnly) << 0600;
        QTest::newRow("open file made owner only") << 0644 << int(FileAccess::OwnerOnly) << 0600;
        QTest::newRow("replaced file keeps its mode") << 0640 << int(FileAccess::Default) << 0640;
        QTest::newRow("owner only stays so") << 0600 << int(FileAccess::Default) << 0600;
    }
    void permissions() {
        QFETCH(int, before);
        QFETCH(int, access);
        QFETCH(int, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("credentials");
        if (before >= 0) {
            QVERIFY(writeFileAtomic(path, QByteArray("old")).ok());
            QVERIFY(testsupport::setPermissionBits(path, before));
        }
        QVERIFY(writeFileAtomic(path, QByteArray("new"), FileAccess(access)).ok());
        QCOMPARE(permissionBits(path), after);
    }

    // Folders made for files are the owner's only, like the files of personal data in them.
    void foldersAreOwnerOnly() {
        QTemporaryDir dir;
        const QString path = dir.filePath("data/quarn/ala/value.bin");
        QVERIFY(writeFileAtomic(path, QByteArray("x"), FileAccess::OwnerOnly).ok());
        for (const QString& folder : {"data", "data/quarn", "data/quarn/ala"})
            QCOMPARE(permissionBits(dir.filePath(folder)), 0700);
        // A folder that was there keeps its own permissions.
        QCOMPARE(permissionBits(dir.path()), 0700);
        QVERIFY(QDir(dir.path()).mkdir("shared"));
        // QFileDevice::Permissions has one hex digit each for owner, current user, group and
        // others, so 0x7755 is 0755 in the octal form compared below. The folder made by the
        // write, shared/new, gets 0700 instead of copying its parent.
        QVERIFY(QFile::setPermissions(dir.filePath("shared"), QFileDevice::Permissions(0x7755)));
        QVERIFY(writeFileAtomic(dir.filePath("shared/new/value.bin"), QByteArray("y")).ok());
        QCOMPARE(permissionBits(dir.filePath("shared")), 0755);
        QCOMPARE(permissionBits(dir.filePath("shared/new")), 0700);
    }

    // Writes refused by the operating system (a full tmpfs, a file size limit): the buffered bytes
    // never reach the disk, so the write fails, the old file stays whole, no temporary is left,
    // and the failure handler hears of it. Small contents too, which fit in the write buffer and
    // fail only at its flush.
    void failedWritesAtTheSystemKeepTheOldFile_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::newRow("tmpfs, small") << int(testsupport::FullStorage::Kind::Tmpfs) << 267;
        QTest::newRow("tmpfs, large") << int(testsupport::FullStorage::Kind::Tmpfs) << 300000;
        QTest::newRow("file size limit, small") << int(testsupport::FullStorage::Kind::FileSizeLimit) << 267;
        QTest::newRow("file size limit, large") << int(testsupport::FullStorage::Kind::FileSizeLimit) << 300000;
    }
    void failedWritesAtTheSystemKeepTheOldFile() {
        QFETCH(int, kind);
        QFETCH(int, size);
        testsupport::FullStorage storage{testsupport::FullStorage::Kind(kind)};
        QVERIFY(storage.isValid());
        if (storage.kind() != testsupport::FullStorage::Kind(kind))
            qInfo("no tmpfs can be mounted here: the file size limit stands in");
        const QString path = storage.path() + "/queue.dat";
        const QByteArray old(1000, 'o');
        QVERIFY(writeFileAtomic(path, old, FileAccess::OwnerOnly).ok());
        const QStringList before = storage.entries();
        QStringList failures;
        setWriteFailureHandler([&failures](const QString& at, const QString&) { failures << at; });

        QVERIFY(storage.fill());
        const Result<> written = writeFileAtomic(path, QByteArray(size, 'n'), FileAccess::OwnerOnly);
        storage.free();
        setWriteFailureHandler({});

        QVERIFY(!written.ok());
        QCOMPARE(readFile(path).value(), old);
        QCOMPARE(storage.entries(), before);
        QCOMPARE(failures, QStringList{path});
        // With space back the same write goes through.
        QVERIFY(writeFileAtomic(path, QByteArray(size, 'n')).ok());
        QCOMPARE(readFile(path).value(), QByteArray(size, 'n'));
    }

    void readOnlyFolderIsNotWritable() {
        QTemporaryDir dir;
        QVERIFY(folderWritable(dir.path()));
        QVERIFY(folderWritable(dir.filePath("made/here")));
        const QString ro = dir.filePath("ro");
        QVERIFY(QDir().mkpath(ro));
        // A read-only mount where the test may mount (root, whom permission bits do not stop);
        // elsewhere a folder without write permission.
        if (::mount("tmpfs", QFile::encodeName(ro).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
            QVERIFY(!folderWritable(ro));
            QVERIFY(!folderWritable(ro + "/below"));
            ::umount2(QFile::encodeName(ro).constData(), MNT_DETACH);
        } else if (::geteuid() != 0) {
            QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QVERIFY(!folderWritable(ro));
            QVERIFY(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
    }

    void readErrors() {
        QTemporaryDir dir;
        auto missing = readFile(dir.filePath("missing"));
        QVERIFY(!missing.ok());
        QVERIFY(missing.error().contains(dir.filePath("missing")));
        auto folder = readFile(dir.path());
        QVERIFY(!folder.ok());
        QVERIFY(!folder.error().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileStore)
#include "tst_filestore.moc"
