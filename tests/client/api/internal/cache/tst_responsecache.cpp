/*
 * Checks the store of responses on disk, from the key of a command to the file that holds its
 * value. A command is freed of its wrapper, described as text and hashed; the hash names a file in
 * a folder for the class, inside the folder of the user. Tests put a value under one command and
 * get it under the same or an equivalent one. Values written recently are answered from memory, so
 * a test of the file format calls forgetMemoryCopies before it reads. init gives each test an
 * empty directory and resets the clock, which the tests of expiry replace.
 */
#include "client/RegisterClassAliasses.h"
#include "client/api/BinaryDataCommand.h"
#include "client/api/CommandCachingWrapper.h"
#include "client/api/call/AccountCalls.h"
#include "client/api/call/FolderCalls.h"
#include "client/api/call/LearningCalls.h"
#include "client/api/call/LoadImage.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "client/api/internal/cache/CacheUtil.h"
#include "client/api/internal/cache/FileRequestCache.h"
#include "client/api/internal/cache/ObjectFileStore.h"
#include "client/api/internal/cache/marshal/ImageDataMarshaller.h"
#include "client/model/BinaryData.h"
#include "client/model/Folder.h"
#include "client/model/ResultLists.h"
#include "client/model/SmallResults.h"
#include "platform/store/Compression.h"
#include "platform/store/Encoding.h"
#include "platform/store/FileStore.h"
#include "support/FileChecks.h"
#include "support/LogRecorder.h"

#include <QtTest>

#include <functional>

using namespace client;
using platform::LogLevel;
namespace ts = testsupport;

using CommandMaker = std::function<std::shared_ptr<AbstractCommand>()>;
// Makes the alias known to Qt's meta-type system, through which test data columns pass. Rows carry
// makers instead of commands, so each run builds its own objects.
Q_DECLARE_METATYPE(CommandMaker)

namespace {

// In milliseconds, like file ages and clock values below. The product, 86,400,000, fits in int, so
// it does not overflow before it is widened; multiples of it are then computed in 64 bits.
constexpr qint64 kDay = 24 * 3600 * 1000;

// Ids start at 100, so n = 3 gives ids 100 to 102 with the names Folder 0 to Folder 2. A different
// n gives a different page, which lets a test tell an old value from a new one.
Folders folderPage(int n) {
    Folders page;
    page.count = quint32(n);
    page.limit = 20;
    for (int i = 0; i < n; ++i) {
        Folder f;
        f.id = quint32(100 + i);
        f.name = QStringLiteral("Folder %1").arg(i);
        page.items.append(f);
    }
    return page;
}

// Width and height differ, so swapped dimensions would show, and the six pixels are all different,
// so swapped positions would too.
QImage sampleBitmap() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 0, 0, 255));
    image.setPixel(1, 0, qRgba(0, 255, 0, 128));  // half transparent: kept as it is, not premultiplied
    // Blue with alpha 0: premultiplying would turn it into plain zeros and lose the colour.
    image.setPixel(2, 0, qRgba(0, 0, 255, 0));
    image.setPixel(0, 1, qRgba(10, 20, 30, 40));
    image.setPixel(1, 1, qRgba(1, 2, 3, 4));
    image.setPixel(2, 1, qRgba(200, 100, 50, 255));
    return image;
}

// Most significant byte first, as in the picture records: 3 becomes 00 00 00 03.
QByteArray u32(quint32 v) {
    QByteArray b(4, 0);
    qToBigEndian(v, b.data());
    return b;
}

// A picture record written by hand, for damaged variants.
QByteArray pictureRecord(const QByteArray& link, char warning, qint32 w, qint32 h, const QByteArray& pixels,
                         qint64 claimedLength = -1) {
    // The order is link length in bytes, link, one warning byte, width, height, packed length,
    // packed pixels. A negative claimedLength means the true packed length; any other value is
    // written as given, so a row can announce more bytes than follow.
    const QByteArray packed = platform::zlibCompress(pixels);
    return u32(quint32(link.size())) + link + QByteArray(1, warning) + u32(quint32(w)) + u32(quint32(h)) +
           u32(quint32(claimedLength < 0 ? packed.size() : claimedLength)) + packed;
}

} // namespace

class TestResponseCache : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    std::shared_ptr<ResponseCache> cache(const QString& user = QStringLiteral("ala")) {
        return CacheFactory::getResponseCache(user);
    }
    QString userPath(const QString& user = QStringLiteral("ala")) const {
        return m_dir->path() + "/cache/" + FileRequestCache::userFolderName(user);
    }
    QString entryPath(const AbstractCommand& command, const QString& user = QStringLiteral("ala")) const {
        // The wrapper comes off first, because its own class name would lead to another folder
        // than the one the entry is stored in.
        const AbstractCommand& inner = CacheUtil::unwrap(command);
        return userPath(user) + "/" + CacheUtil::className(*inner.metaObject()) + "/" +
               CacheUtil::getCommandHash(inner);
    }
    // Sets the modification time ms before now, leaving the content alone. The file is opened
    // because setFileTime works on an open file only.
    void age(const QString& path, qint64 ms) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ms), QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase() { RegisterClassAliasses::touch(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        CacheFactory::setStorageDirectory(m_dir->path());
        // The clock belongs to the factory, not to a test object, so one set by an earlier test
        // would otherwise still be in force.
        CacheFactory::setClock({});
    }

    // The four spellings of no user share one folder; other names are trimmed and hashed.
    void userFolders_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("folder");
        QTest::newRow("none") << QString() << "anonymous";
        QTest::newRow("empty") << "" << "anonymous";
        QTest::newRow("null") << "null" << "anonymous";
        QTest::newRow("anonymous") << "anonymous" << "anonymous";
        QTest::newRow("name") << "ala" << platform::sha1Hex("ala");
        // The one rule for stored data of a user: the name without the blanks around it.
        QTest::newRow("blanks around dropped") << " ala " << platform::sha1Hex("ala");
        QTest::newRow("non-ASCII, UTF-8") << "Zażółć" << platform::sha1Hex(QString("Zażółć").toUtf8());
        // The hash consists of hex digits alone, so dots and slashes in a name cannot lead out of
        // the cache folder.
        QTest::newRow("path-like name") << "../../etc" << platform::sha1Hex("../../etc");
    }
    void userFolders() {
        QFETCH(QString, user);
        QFETCH(QString, folder);
        QCOMPARE(FileRequestCache::userFolderName(user), folder);
        QVERIFY(QRegularExpression("^([0-9a-f]{40}|anonymous)$").match(folder).hasMatch());
        // One put has to create exactly the expected folder. The command carries no password, so
        // no salt file appears beside it in the cache root.
        GetFolders command(true);
        cache(user)->put(QVariant::fromValue(folderPage(1)), command);
        QCOMPARE(ts::folderEntries(m_dir->path() + "/cache"), QStringList{folder});
        QVERIFY(QFile::exists(m_dir->path() + "/cache/" + folder + "/GetFolders/" + CacheUtil::getCommandHash(command)));
    }

    void oneInstancePerUser() {
        // Pointers are compared, so this asks for the very same object and not for one that is
        // equal. Leaving the user out counts as no user.
        QCOMPARE(CacheFactory::getResponseCache().get(), CacheFactory::getResponseCache("null").get());
        QCOMPARE(CacheFactory::getResponseCache("").get(), CacheFactory::getResponseCache(QString()).get());
        QVERIFY(CacheFactory::getResponseCache("ala").get() != CacheFactory::getResponseCache("ola").get());
        auto response = std::dynamic_pointer_cast<FileRequestCache>(CacheFactory::getResponseCache("ala"));
        auto request = std::dynamic_pointer_cast<FileRequestCache>(CacheFactory::getRequestCache("ala"));
        QVERIFY(response);
        // One object serves both roles for a user. Both pointers are cast to the concrete class
        // first, so the addresses compared belong to the same type.
        QCOMPARE(response.get(), request.get());
    }

    // Each row holds two commands and whether they share an entry. Rows with true mainly vary a
    // property that the key leaves out, and rows with false one that has to keep entries apart.
    void sharedEntries_data() {
        QTest::addColumn<CommandMaker>("a");
        QTest::addColumn<CommandMaker>("b");
        QTest::addColumn<bool>("same");
        // The makers capture by value, since they run after this function has returned and its
        // arguments are gone.
        auto folders = [](QString size, quint32 limit = 20) {
            return CommandMaker([=] {
                return std::make_shared<GetFolders>(true, limit, 0, "getFolders", size);
            });
        };
        auto today = [](quint32 folder, quint32 limit, quint32 offset) {
            return CommandMaker([=] {
                return std::make_shared<GetFlashcardsForToday>(folder, limit, offset);
            });
        };
        auto all = [](quint32 limit) {
            return CommandMaker([=] {
                auto c = std::make_shared<GetAllFlashcards>(7);
                c->setLimit(limit);
                return c;
            });
        };
        auto picture = [](QString link, QString type) {
            return CommandMaker([=] { return std::make_shared<LoadImage>(link, type); });
        };
        auto bytes = [](QString link, QString type) {
            return CommandMaker([=] { return std::make_shared<BinaryDataCommand>(link, type); });
        };
        auto login = [](QString user, QString password) {
            return CommandMaker([=] { return std::make_shared<LogIn>(user, password); });
        };
        auto wrapped = [](CommandMaker inner) {
            return CommandMaker([=] { return std::make_shared<CommandCachingWrapper>(inner(), true, true); });
        };
        const QString link = "https://example.org/a.png";
        QTest::newRow("folders, picture size") << folders("32") << folders("90") << true;
        QTest::newRow("folders, limit") << folders("32", 10) << folders("32", 20) << false;
        // The key of this class ignores limit and offset, so requests for 10 and for 50 cards of
        // folder 7 meet in one entry.
        QTest::newRow("today, limit") << today(7, 10, 0) << today(7, 50, 0) << true;
        QTest::newRow("today, offset") << today(7, 10, 0) << today(7, 10, 30) << true;
        QTest::newRow("today, folder") << today(7, 10, 0) << today(8, 10, 0) << false;
        // Here the limit does count, so leaving a property out is a matter of the class and not of
        // the property's name.
        QTest::newRow("all flashcards, limit counts") << all(10) << all(20) << false;
        QTest::newRow("picture, event type") << picture(link, "backgroundImage") << picture(link, "binaryImage") << true;
        QTest::newRow("picture, link") << picture(link, "binaryImage") << picture(link + "?x", "binaryImage") << false;
        QTest::newRow("recording, event type") << bytes(link, "binarySound") << bytes(link, "backgroundSound") << true;
        QTest::newRow("sign-in, password") << login("ala", "kot1") << login("ala", "kot2") << false;
        QTest::newRow("sign-in, same") << login("ala", "kot1") << login("ala", "kot1") << true;
        QTest::newRow("sign-in, user") << login("ala", "kot1") << login("ola", "kot1") << false;
        // The limits and offsets differ as well, so unwrapping and leaving out properties both
        // have to work for the two to match.
        QTest::newRow("wrapper and its command") << wrapped(today(7, 1, 2)) << today(7, 3, 4) << true;
        // Both are built with 7 and a limit of 0, yet they must not share an entry.
        QTest::newRow("different classes") << today(7, 0, 0) << all(0) << false;
    }
    void sharedEntries() {
        QFETCH(CommandMaker, a);
        QFETCH(CommandMaker, b);
        QFETCH(bool, same);
        const auto first = a();
        const auto second = b();
        // The key text, the path made from it and the lookup in the cache have to agree, so each
        // is checked by itself.
        QCOMPARE(CacheUtil::keyText(*first) == CacheUtil::keyText(*second), same);
        QCOMPARE(entryPath(*first) == entryPath(*second), same);

        // Entries under LoadImage pass through the picture marshaller, which refuses other types,
        // so these rows need a real ImageData to be readable. For the other classes an Id will do.
        const bool picture = CacheUtil::isA(*first->metaObject(), u"LoadImage");
        cache()->put(picture ? QVariant::fromValue(ImageData("x", sampleBitmap(), false)) : QVariant::fromValue(Id{42}),
                     *first);
        // Stored under the first command and asked for under the second: a hit means that they
        // share an entry.
        QCOMPARE(cache()->contains(*second), same);
        QCOMPARE(cache()->get(*second).isValid(), same);
    }

    void keyTextNamesClassAndProperties() {
        GetFlashcardsForToday command(7);
        const QString text = CacheUtil::keyText(command);
        QVERIFY2(text.startsWith("client::GetFlashcardsForToday{"), qPrintable(text));
        QVERIFY(text.contains("folderId=7"));
        QVERIFY(text.contains("resultEvent=\"client::GetFlashcardsForTodayEvent\""));
        QVERIFY(text.contains("resultEventType=\"getFlashcardsForToday\""));
        // Properties that do not tell answers apart must stay out. objectName comes from QObject,
        // and the other two would split entries that are meant to be shared.
        QVERIFY(!text.contains("objectName"));
        QVERIFY(!text.contains("imageSize"));
        QVERIFY(!text.contains("limit"));
        // The entry name is the SHA-1 of the UTF-8 text, 20 bytes as 40 hex digits. The text
        // therefore has to be the same each time, order of properties included, or a stored entry
        // is not found again.
        QCOMPARE(CacheUtil::getCommandHash(command), platform::sha1Hex(text.toUtf8()));
        QCOMPARE(CacheUtil::getCommandHash(command).size(), 40);
        // Property names in ascending order.
        QVERIFY(text.indexOf("folderId=") < text.indexOf("resultEvent="));
        QVERIFY(text.indexOf("resultEvent=") < text.indexOf("resultEventType="));
    }

    // Neither the password nor an unsalted hash of it reaches the key, so no entry name on disk can
    // be matched against a list of guesses; the salted digest still tells passwords apart.
    void signInKeyHidesPassword() {
        const QString password = "Sekret-ąę-123";
        LogIn login("ala", password);
        const QString text = CacheUtil::keyText(login);
        QVERIFY(!text.contains(password));
        QVERIFY(!text.contains(platform::sha1Hex(password.toUtf8())));
        QVERIFY(text.contains("username=\"ala\""));
        QVERIFY(text.contains("password=pbkdf2("));
        QVERIFY(text.contains(CacheUtil::passwordDigest(password)));

        // The salt is random per installation and kept owner-only in the cache root.
        const QString saltPath = m_dir->path() + "/cache/keySalt";
        // A failed read gives an empty array here, which the size check then reports.
        const QByteArray salt = platform::readFile(saltPath).valueOr({});
        QCOMPARE(salt.size(), 16);
        QCOMPARE(ts::permissionBits(saltPath), 0600);
        // A second object with the same password must give the same digest, or a stored sign-in
        // could not be found again.
        QCOMPARE(CacheUtil::keyText(LogIn("ala", password)), text);

        // Another installation (another salt) gives another digest.
        QTemporaryDir other;
        // The salt has to follow the storage directory; one remembered from the first directory
        // would give the old text here.
        CacheFactory::setStorageDirectory(other.path());
        QVERIFY(CacheUtil::keyText(LogIn("ala", password)) != text);
        CacheFactory::setStorageDirectory(m_dir->path());
        // Back in the first directory its salt is used again instead of a new one, so entries
        // written earlier keep their names.
        QCOMPARE(CacheUtil::keyText(LogIn("ala", password)), text);

    }

    void storedPageReadsBack() {
        GetFolders command(true);
        const Folders page = folderPage(3);
        cache()->put(QVariant::fromValue(page), command);
        ObjectFileStore::forgetMemoryCopies();  // read the file, not the copy
        const QVariant back = cache()->get(command);
        // The type is compared first because value() returns a default object when the variant
        // holds something unrelated.
        QCOMPARE(back.metaType(), QMetaType::fromType<Folders>());
        QCOMPARE(back.value<Folders>(), page);
        QCOMPARE(ts::permissionBits(entryPath(command)), 0600);
    }

    void missingEntry() {
        GetFolders command(true);
        // On a miss both ways of asking agree: contains is false and get returns an invalid
        // QVariant.
        QVERIFY(!cache()->contains(command));
        QVERIFY(!cache()->get(command).isValid());
    }

    // Up to and including 7 days an entry is fresh, whatever the share. After that the rows fit a
    // grace period of share times one hour: 1,800,000 ms over is within 0.9 of an hour (3,240,000
    // ms) but not within 0.1 of it (360,000 ms). A full hour over is stale even with a share just
    // below 1.
    void freshness_data() {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("fresh");
        const qint64 week = 7 * kDay;
        QTest::newRow("6 days") << 6 * kDay << 0.0 << true;
        QTest::newRow("exactly 7 days") << week << 0.0 << true;
        QTest::newRow("7 days 30 min, share 0.9") << week + 1800000 << 0.9 << true;
        QTest::newRow("7 days 30 min, share 0.1") << week + 1800000 << 0.1 << false;
        QTest::newRow("7 days 1 hour, share near 1") << week + 3600000 << 0.999999 << false;
        QTest::newRow("8 days, share near 1") << 8 * kDay << 0.999999 << false;
    }
    void freshness() {
        QFETCH(qint64, age);
        QFETCH(double, share);
        QFETCH(bool, fresh);
        GetFolders command(true);
        cache()->put(QVariant::fromValue(folderPage(1)), command);
        // Counting from the file's own time makes the age exact, however long the test takes; the
        // row for exactly 7 days depends on that.
        const qint64 written = QFileInfo(entryPath(command)).lastModified().toMSecsSinceEpoch();
        // The first function supplies the current time in milliseconds, the second the share.
        CacheFactory::setClock([=] { return written + age; }, [=] { return share; });
        QCOMPARE(cache()->contains(command), fresh);
        QCOMPARE(cache()->get(command).isValid(), fresh);
        // A stale entry stays on disk.
        QVERIFY(QFile::exists(entryPath(command)));
    }

    void rewritingRestartsTheAge() {
        GetFolders command(true);
        cache()->put(QVariant::fromValue(folderPage(1)), command);
        age(entryPath(command), 8 * kDay);
        QVERIFY(!cache()->contains(command));
        // The page was only just written and no memory copies were dropped, so the age has to
        // count for values held in memory too.
        QVERIFY(!cache()->get(command).isValid());
        cache()->put(QVariant::fromValue(folderPage(2)), command);
        QVERIFY(cache()->contains(command));
        QCOMPARE(cache()->get(command).value<Folders>(), folderPage(2));
        // Reading does not restart it.
        age(entryPath(command), 6 * kDay);
        QVERIFY(cache()->get(command).isValid());
        // 6 days from the file and 2 from the clock make 8, past the limit even with the longest
        // grace. Had the read above restarted the age, it would be 2 days and the entry still
        // fresh.
        CacheFactory::setClock([] { return QDateTime::currentMSecsSinceEpoch() + 2 * kDay; });
        QVERIFY(!cache()->contains(command));
    }

    void limitWarningBytesNotStored() {
        BinaryDataCommand command("https://example.org/a.mp3");
        // A value with the warning flag set is dropped by put, and not even an empty file remains.
        cache()->put(QVariant::fromValue(BinaryData(command.link(), "stand-in", true)), command);
        QVERIFY(!QFile::exists(entryPath(command)));
        QVERIFY(!cache()->contains(command));

        // The length is passed because the data starts with a zero byte, where a constructor
        // without it would stop.
        const BinaryData real(command.link(), QByteArray("\x00\x01real", 6), false);
        cache()->put(QVariant::fromValue(real), command);
        ObjectFileStore::forgetMemoryCopies();
        QCOMPARE(cache()->get(command).value<BinaryData>(), real);
    }

    void pictures_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("warning");
        QTest::newRow("ASCII") << "https://example.org/p/1.png" << false;
        QTest::newRow("non-ASCII") << "https://example.org/zdjęcia/żółw €.png" << false;
        QTest::newRow("encoded, warning") << "https://example.org/%C5%BC%C3%B3%C5%82w.png" << true;
        // A null link is stored with length 0 and still has to read back as null.
        QTest::newRow("no link") << QString() << false;
    }
    void pictures() {
        QFETCH(QString, link);
        QFETCH(bool, warning);
        // The key is made from this link, while the record keeps the link of the picture itself,
        // so the two may differ.
        LoadImage command("https://example.org/p/1.png", "backgroundImage");
        const ImageData picture(link, sampleBitmap(), warning);
        cache()->put(QVariant::fromValue(picture), command);

        // Checks the raw bytes, as a round trip alone would not notice a format changed in writer
        // and reader alike.
        const QByteArray file = platform::readFile(entryPath(command)).value();
        const QByteArray utf8 = link.toUtf8();
        QCOMPARE(file.left(4), u32(quint32(utf8.size())));  // length in bytes, not characters
        QCOMPARE(file.mid(4, utf8.size()), utf8);
        QCOMPARE(file.at(4 + utf8.size()), char(warning ? 1 : 0));
        QCOMPARE(file.mid(5 + utf8.size(), 8), u32(3) + u32(2));
        // Around the link come 4 bytes for its length, 1 for the warning, 8 for width and height
        // and 4 for the packed length. With the 27 bytes of the ASCII link the packed pixels start
        // at 17 + 27 = 44.
        const QByteArray pixels = platform::zlibUncompress(file.mid(17 + utf8.size())).value();
        QCOMPARE(pixels.left(8), QByteArray("\xff\xff\x00\x00\x80\x00\xff\x00", 8));  // A, R, G, B

        ObjectFileStore::forgetMemoryCopies();
        // The event type differs from the one used for storing, but it is not part of the key, so
        // this finds the same entry.
        const QVariant back = cache()->get(LoadImage("https://example.org/p/1.png", "binaryImage"));
        QCOMPARE(back.metaType(), QMetaType::fromType<ImageData>());
        const ImageData image = back.value<ImageData>();
        QCOMPARE(image.link, link);
        // Checked separately, since a null and an empty QString compare as equal.
        QCOMPARE(image.link.isNull(), link.isNull());
        QCOMPARE(image.warning, warning);
        QCOMPARE(image.bitmapData.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(image.bitmapData.pixel(x, y), sampleBitmap().pixel(x, y));
    }

    void damagedPictures_data() {
        QTest::addColumn<QByteArray>("record");
        const QByteArray link = "https://example.org/x.png";
        // 3 by 2 pixels of 4 bytes each, 24 bytes, agree with the dimensions in the good record.
        // The rows below cut it or change single fields.
        const QByteArray pixels(3 * 2 * 4, '\x7f');
        const QByteArray good = pictureRecord(link, 0, 3, 2, pixels);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ends in the link length") << good.left(3);
        // 2,147,483,648 is one more than a signed 32-bit number can hold, so a reader that narrows
        // the length would see a negative one.
        QTest::newRow("link longer than the file") << u32(1u << 31) + link;
        QTest::newRow("ends before the warning") << good.left(4 + link.size());
        QTest::newRow("ends after the warning") << good.left(5 + link.size());
        // The width ends at 9 + link size, so this leaves two of the four bytes of the height.
        QTest::newRow("ends in the height") << good.left(11 + link.size());
        QTest::newRow("width 0") << pictureRecord(link, 0, 0, 2, {});
        QTest::newRow("negative height") << pictureRecord(link, 0, 3, -2, pixels);
        // The product is 2 to the power of 32, which wraps to 0 in 32-bit arithmetic and would
        // then look harmless.
        QTest::newRow("huge bitmap") << pictureRecord(link, 0, 65536, 65536, pixels);
        // 268,435,456 pixels fit in 32 bits, so a guard against overflow alone would let this
        // through.
        QTest::newRow("too many pixels") << pictureRecord(link, 0, 16384, 16384, pixels);
        // Fits the unsigned field, but is negative when taken as a signed 32-bit number.
        QTest::newRow("pixel length past the end") << pictureRecord(link, 0, 3, 2, pixels, 4000000000LL);
        QTest::newRow("pixel data cut short") << good.left(good.size() - 3);
        // The packed data is valid but unpacks to 20 bytes where 24 are due; the next row has 28.
        QTest::newRow("too few pixels") << pictureRecord(link, 0, 3, 2, pixels.left(20));
        QTest::newRow("too many pixel bytes") << pictureRecord(link, 0, 3, 2, pixels + "xxxx");
        // Dimensions and packed length are consistent here, so the record fails no earlier than at
        // unpacking.
        QTest::newRow("not zlib") << u32(0) + QByteArray(1, 0) + u32(1) + u32(1) + u32(4) + "abcd";
        QTest::newRow("stray bytes after") << good + "!";
    }
    void damagedPictures() {
        QFETCH(QByteArray, record);
        LoadImage command("https://example.org/x.png");
        // Storing a good picture first creates the folder. Its memory copy has to go before the
        // read, or the undamaged picture would come back.
        cache()->put(QVariant::fromValue(ImageData(command.link(), sampleBitmap(), false)), command);
        ObjectFileStore::forgetMemoryCopies();
        QVERIFY(platform::writeFileAtomic(entryPath(command), record).ok());
        ts::LogRecorder log({"api.*"}, LogLevel::Error);
        QVERIFY(!cache()->get(command).isValid());
        // An empty file reads as none without a message; any other damage is logged as one error.
        if (!record.isEmpty())
            QCOMPARE(log.messages(LogLevel::Error).size(), 1);
    }

    // Random damage anywhere in a record: it reads as none or as a picture within the limits.
    void mutatedPictureRecords() {
        QByteArray good;
        QVERIFY(ObjectFileStore::imageDataMarshaller().marshal(
            QVariant::fromValue(ImageData("https://example.org/ż.png", sampleBitmap(), true)), good));
        // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QByteArray record = good;
            // bounded(4) gives 0 to 3, so 1 to 4 bytes are overwritten, possibly the same one
            // twice or with the value it had.
            const int changes = 1 + random.bounded(4);
            for (int i = 0; i < changes; ++i)
                record[random.bounded(int(record.size()))] = char(random.bounded(256));
            // Every third round also shortens the record, to anything from 0 bytes to one byte
            // less than before.
            if (round % 3 == 0)
                record.truncate(random.bounded(int(record.size())));
            qsizetype position = 0;
            const QVariant value = ObjectFileStore::imageDataMarshaller().unmarshal(record, position);
            // The reader moves the position forward, and it must stay within the record even when
            // the picture is rejected.
            QVERIFY(position <= record.size());
            if (value.isValid()) {
                const QImage image = value.value<ImageData>().bitmapData;
                QVERIFY(!image.isNull());
                // Widened before multiplying, so the check itself cannot overflow.
                QVERIFY(qint64(image.width()) * image.height() <= BitmapDataMarshaller::kMaxPixels);
            }
        }
    }

    void wrongValuesUnderPictureKeys() {
        ts::LogRecorder log({"api.*"}, LogLevel::Warn);
        LoadImage command("https://example.org/a.png");
        cache()->put(QStringLiteral("not a picture"), command);
        QCOMPARE(log.messages(LogLevel::Warn), QStringList{"ImageDataMarshaller cannot marshal objects of type QString"});
        // The refused value still leaves a file behind, with nothing in it. A caller therefore has
        // to look at the result of get and cannot rely on contains.
        QCOMPARE(QFileInfo(entryPath(command)).size(), 0);
        QVERIFY(cache()->contains(command));  // present, but reads as none
        QVERIFY(!cache()->get(command).isValid());

        log.clear();
        LoadImage other("https://example.org/b.png");
        cache()->put(QVariant::fromValue(ImageData(other.link(), QImage(), false)), other);
        QCOMPARE(log.messages(LogLevel::Warn), QStringList{"WARNING!!! Object to be marshalled is not of type BitmapData"});
        // Link length, link and warning byte are written before the bitmap is found unusable, so
        // the file ends there: 4 + 25 + 1 = 30 bytes for this link.
        QCOMPARE(QFileInfo(entryPath(other)).size(), qint64(4 + other.link().size() + 1));
        QVERIFY(!cache()->get(other).isValid());
    }

    void unreadableEntriesAreAbsent_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x0a\x0b\x0c\xff\xfe", 5);
        QTest::newRow("cut short") << QByteArray();  // filled in below from a real entry
        QTest::newRow("stray bytes") << QByteArray();
    }
    void unreadableEntriesAreAbsent() {
        QFETCH(QByteArray, content);
        GetFolders command(true);
        cache()->put(QVariant::fromValue(folderPage(5)), command);
        const QByteArray whole = platform::readFile(entryPath(command)).value();
        // The fetched content is a local copy, so these two rows can fill it from the entry just
        // written.
        if (QByteArrayView(QTest::currentDataTag()) == "cut short")
            content = whole.left(whole.size() / 2);
        // The page itself is complete here, so the reader has to insist that nothing follows it.
        if (QByteArrayView(QTest::currentDataTag()) == "stray bytes")
            content = whole + QByteArray(1, 0x01);
        ObjectFileStore::forgetMemoryCopies();
        QVERIFY(platform::writeFileAtomic(entryPath(command), content).ok());
        QVERIFY(!cache()->get(command).isValid());
    }

    // The new value cannot be written completely: the old entry stays whole and still reads.
    void failedWriteLeavesOldEntry() {
        GetFolders command(true);
        cache()->put(QVariant::fromValue(folderPage(2)), command);
        const QByteArray before = platform::readFile(entryPath(command)).value();
        // The writer fails halfway through: the list's last element cannot be serialised.
        auto stranger = std::make_shared<QObject>();
        // The first element can be serialised, so output has already been produced when the second
        // one fails.
        const QVariantList broken{QVariant::fromValue(folderPage(9)), QVariant::fromValue(stranger)};
        ts::LogRecorder log({"api.internal.cache.ObjectStore"}, LogLevel::Error);
        cache()->put(broken, command);
        QCOMPARE(log.messages(LogLevel::Error).size(), 1);
        QCOMPARE(platform::readFile(entryPath(command)).value(), before);
        ObjectFileStore::forgetMemoryCopies();
        QCOMPARE(cache()->get(command).value<Folders>(), folderPage(2));
        // The entry is alone in its folder, so the failed write left no temporary file.
        QCOMPARE(ts::folderEntries(QFileInfo(entryPath(command)).path()),
                 QStringList{QFileInfo(entryPath(command)).fileName()});
    }

    // The 20 files written last are read from memory while they exist.
    void memoryCopies() {
        GetFolders command(true);
        cache()->put(QVariant::fromValue(folderPage(1)), command);
        QVERIFY(platform::writeFileAtomic(entryPath(command), "changed behind the store's back").ok());
        // The file is no longer readable, so this page can only come from memory.
        QCOMPARE(cache()->get(command).value<Folders>(), folderPage(1));
        // Each id makes an entry of its own, and together they take all the places, which leaves
        // none for the page above.
        for (quint32 i = 0; i < quint32(ObjectFileStore::kMemoryCopies); ++i)
            cache()->put(QVariant::fromValue(Id{i}), GetFlashcardsForToday(i));
        QVERIFY(!cache()->get(command).isValid());  // pushed out: the file is read

        GetFlashcardsForToday last(quint32(ObjectFileStore::kMemoryCopies) - 1);
        QVERIFY(cache()->get(last).isValid());
        // The copy is still held, but it counts only as long as its file exists.
        QVERIFY(QFile::remove(entryPath(last)));
        QVERIFY(!cache()->get(last).isValid());
    }

    void clearOneClassOrAll() {
        GetFolders folders(true);
        GetFlashcardsForToday today(3);
        cache()->put(QVariant::fromValue(folderPage(1)), folders);
        cache()->put(QVariant::fromValue(Id{1}), today);
        // Even an empty queue makes a file, which shows below what each kind of clearing removes.
        CacheFactory::getRequestCache("ala")->persistRequests({});
        cache("ola")->put(QVariant::fromValue(Id{2}), today);

        // Clearing one class leaves the user's other entries and the queue alone.
        QVERIFY(cache()->clear(&GetFlashcardsForToday::staticMetaObject).ok());
        QVERIFY(!cache()->contains(today));
        QVERIFY(cache()->contains(folders));
        QVERIFY(cache()->clear(&GetFlashcardsForToday::staticMetaObject).ok());  // nothing there

        QVERIFY(QFile::exists(userPath() + "/requestQueue"));
        // Without a class the whole user folder goes, queue included, while the other user keeps
        // the entry for the same command.
        QVERIFY(cache()->clear().ok());
        QVERIFY(!QFileInfo::exists(userPath()));
        QVERIFY(!cache()->contains(folders));
        QVERIFY(cache("ola")->contains(today));
        // Clearing again, with the folder already gone, counts as success.
        QVERIFY(cache()->clear().ok());
    }

    void textKeys() {
        // A text key is itself the file name, with no class folder and no hash.
        cache()->put(QStringLiteral("value"), QStringLiteral("notes"));
        QVERIFY(cache()->contains(QStringLiteral("notes")));
        QCOMPARE(cache()->get(QStringLiteral("notes")).toString(), QStringLiteral("value"));
        QVERIFY(QFile::exists(userPath() + "/notes"));

        // A key names a file in the user's folder only.
        ts::LogRecorder log({"api.*"}, LogLevel::Warn);
        // These would name a file outside the folder, a subfolder, the parent folder and the
        // folder itself. put writes nothing for them.
        for (const QString key : {"../escape", "a/b", "..", ""}) {
            cache()->put(QStringLiteral("x"), key);
            QVERIFY(!cache()->contains(key));
        }
        QVERIFY(!QFile::exists(m_dir->path() + "/cache/escape"));
        QCOMPARE(ts::folderEntries(userPath()), QStringList{"notes"});
    }
};

// QImage works without a GUI application, so a core application is enough to run the picture
// tests.
QTEST_GUILESS_MAIN(TestResponseCache)
#include "tst_responsecache.moc"
