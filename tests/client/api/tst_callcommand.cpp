/*
 * Checks the two ways a command is written out, as text and as AMF bytes. Both rely on the Qt
 * properties that the sample commands declare, but the text masks passwords and includes read-only
 * values, while the bytes leave read-only ones out. The types are registered in initTestCase(),
 * before the last test encodes a queue and brings it back.
 */
#include "client/api/AbstractCommand.h"
#include "client/api/CallCommand.h"
#include "client/api/CallMode.h"
#include "client/api/CommandDump.h"
#include "client/model/Flashcard.h"
#include "client/model/ModelTypes.h"
#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"
#include "platform/amf/TypeRegistry.h"

#include <QtTest>

using namespace client;

namespace {

// The order of the properties is the order of the fields in the dump. verifyPassword and
// PASSWORDHint show that masking goes by the property name, wherever the word password stands in
// it and in whatever case.
class SignUp : public AbstractCommand {
    Q_OBJECT
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(QString verifyPassword MEMBER verifyPassword)
    Q_PROPERTY(QString PASSWORDHint MEMBER hint)
    Q_PROPERTY(quint32 age MEMBER age)
    Q_PROPERTY(bool newsletter MEMBER newsletter)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QString sealed READ sealed)
public:
    QString username = QStringLiteral("ala");
    QString password = QStringLiteral("tajne1");
    QString verifyPassword = QStringLiteral("tajne2");
    QString hint = QStringLiteral("tajne3");
    quint32 age = 30;
    bool newsletter = true;
    QStringList tags{QStringLiteral("a"), QStringLiteral("b")};
    // Has a getter and no setter, so it can be printed but not restored.
    QString sealed() const { return QStringLiteral("ro"); }
};

// Holds a nested record and a string left null. It is dumped but not stored here, so it needs no
// entry in the type registry.
class WithRecord : public AbstractCommand {
    Q_OBJECT
    Q_PROPERTY(client::Flashcard card MEMBER card)
    Q_PROPERTY(QString absent MEMBER absent)
public:
    Flashcard card;
    QString absent;
};

} // namespace

class TestCallCommand : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        registerModelTypes();
        CallCommand::registerType();
        // Lets the reader turn the alias found in the bytes back into a SignUp object.
        platform::TypeRegistry::instance().registerType<SignUp>(QStringLiteral("test::SignUp"), QStringLiteral("SignUp"));
    }

    void dumpMasksEveryPassword() {
        const SignUp command;
        const QString dump = dumpCommand(command);
        QCOMPARE(dump, QStringLiteral("SignUp{username=\"ala\", password=*****, verifyPassword=*****, "
                                      "PASSWORDHint=*****, age=30, newsletter=true, tags=[\"a\", \"b\"], sealed=\"ro\"}"));
        for (const char* secret : {"tajne1", "tajne2", "tajne3"})
            QVERIFY(!dump.contains(secret));
    }

    void maskDoesNotDependOnTheValue() {
        SignUp a, b;
        // A null password gives the same ***** as "tajne1", so the text does not even show whether
        // one was set.
        b.password = QString();
        QCOMPARE(dumpCommand(a), dumpCommand(b));
    }

    void dumpsRecordsAndAbsentValues() {
        WithRecord command;
        command.card.id = 7;
        const QString dump = dumpCommand(command);
        QVERIFY2(dump.startsWith("WithRecord{card=Flashcard{id=7"), qPrintable(dump));
        QVERIFY2(dump.endsWith("absent=null}"), qPrintable(dump));
    }

    void textForm() {
        const CallCommand record(std::make_shared<SignUp>(), CallMode::POSTPONABLE);
        // The leading number is the mode, 1 for POSTPONABLE. A default record has mode 0 and no
        // command, hence "0 null" below.
        QVERIFY(record.toString().startsWith("1 SignUp{username=\"ala\", password=*****"));
        QCOMPARE(CallCommand().toString(), QStringLiteral("0 null"));
    }

    void persistedUnderItsAlias() {
        auto command = std::make_shared<SignUp>();
        // Differs from the default "ala", so finding "ola" after decoding proves that the value
        // came from the bytes and not from the constructor.
        command->username = QStringLiteral("ola");
        const CallQueue queue{CallCommand(command, CallMode::POSTPONABLE),
                              CallCommand(std::make_shared<SignUp>(), CallMode::POSTPONABLE | CallMode::BACKGROUND)};
        const QByteArray bytes = platform::AmfWriter::encode(QVariant::fromValue(queue));
        QVERIFY(!bytes.isEmpty());
        QVERIFY(bytes.contains("CallCommand"));
        QVERIFY(bytes.contains("SignUp"));
        QVERIFY(!bytes.contains("sealed")); // read-only: not stored

        QVariant back;
        QVERIFY(platform::AmfReader::decode(bytes, back));
        // The queue comes back as a plain list, so its entries are taken out one by one as
        // CallCommand.
        const QVariantList list = back.toList();
        QCOMPARE(list.size(), 2);
        const auto first = list[0].value<CallCommand>();
        QCOMPARE(first.mode, quint32(CallMode::POSTPONABLE));
        // The cast gives null unless the reader built a real SignUp, and the pointer comparison
        // below shows that it is a new object.
        auto* revived = dynamic_cast<SignUp*>(first.command.get());
        QVERIFY(revived);
        QVERIFY(revived != command.get());
        QCOMPARE(revived->username, QStringLiteral("ola"));
        // Both flags share one integer and must survive storage together.
        QCOMPARE(list[1].value<CallCommand>().mode, quint32(CallMode::POSTPONABLE | CallMode::BACKGROUND));
    }
};

QTEST_GUILESS_MAIN(TestCallCommand)
#include "tst_callcommand.moc"
