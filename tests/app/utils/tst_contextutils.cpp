#include "app/utils/ContextUtils.h"
#include "client/RegisterClassAliasses.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/ResponseCache.h"
#include "client/event/PageEvents.h"
#include "platform/store/StorageLocation.h"
#include "support/ShellFixture.h"

#include <QDirIterator>
#include <QtTest>

using namespace app;
using testsupport::ShellFixture;

// Cache policies over the user's response cache.
class TestContextUtils : public QObject {
    Q_OBJECT
private slots:
    // Stored results read back as their records only with every alias in place.
    void initTestCase() { client::RegisterClassAliasses::touch(); }

    // An entry that cannot be read answers nothing: the command goes to the service instead of
    // getting an empty result.
    void unreadableEntryIsAMiss_data() {
        QTest::addColumn<bool>("online");
        QTest::newRow("online") << true;
        QTest::newRow("offline") << false;
    }
    void unreadableEntryIsAMiss() {
        QFETCH(bool, online);
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        f.context->networkMonitor().setAvailable(online);
        client::Folders folders;
        folders.items.append(client::Folder());
        auto stored = std::make_shared<client::GetFolders>(true);
        ContextUtils::cache(*f.context)->put(QVariant::fromValue(folders), *stored);
        QVERIFY(ContextUtils::hasInCache(*f.context, *stored));
        // The same entries in another folder, each one damaged (the store still knows what it
        // wrote where it wrote it).
        QTemporaryDir damaged;
        const QDir from(f.dir.path());
        for (QDirIterator it(f.dir.path() + "/cache", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString target = damaged.filePath(from.relativeFilePath(it.next()));
            QVERIFY(QDir().mkpath(QFileInfo(target).path()));
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x0a\x0b\x01\x99\x99");
        }
        platform::setStorageDirectory(damaged.path());
        QVERIFY(ContextUtils::hasInCache(*f.context, *stored));

        auto command = std::make_shared<client::GetFolders>(true);
        int results = 0;
        command->addCallback([&results](client::GetFoldersEvent&) { ++results; });
        if (online) {
            ContextUtils::fromCacheOrCallAndStore(*f.context, command);
            QCOMPARE(f.facade->calls.size(), size_t(1));
        } else {
            QVERIFY(!ContextUtils::fromCacheIfOffline(*f.context, command));
        }
        QCOMPARE(results, 0);
    }

    void readableEntryIsAHit() {
        ShellFixture f;
        f.context->logIn(client::Credentials("ala", "pw"));
        client::Folders folders;
        folders.items.append(client::Folder());
        auto command = std::make_shared<client::GetFolders>(true);
        ContextUtils::cache(*f.context)->put(QVariant::fromValue(folders), *command);
        int results = 0;
        command->addCallback([&results](client::GetFoldersEvent& e) { results += int(e.result().items.size()); });
        ContextUtils::fromCacheOrCallAndStore(*f.context, command);
        QCOMPARE(results, 1);
        QVERIFY(f.facade->calls.empty());
    }
};

QTEST_GUILESS_MAIN(TestContextUtils)
#include "tst_contextutils.moc"
