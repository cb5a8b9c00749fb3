/*
 * Tests how ClassPlan describes a record or object through its Qt meta-object, and the text
 * helpers that hide secret values, shorten long ones and decode UTF-8. The records at the top are
 * built so that each way of storing a property leaves a visible trace: a changed value, a counter
 * or a fallback. The tests fetch a plan with ClassPlan::of, look a property up by name or index,
 * then check its flags and member offset or move a value through write and value. The helper tests
 * need no plan and mostly run from rows of input and expected result.
 */
#include "platform/reflect/ClassPlan.h"
#include "platform/reflect/Secret.h"
#include "platform/text/Utf8.h"

#include <QObject>
#include <QtTest>

using namespace platform;

namespace plantest {

struct Base {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
public:
    int id = 0;
    QString text;
    bool operator==(const Base&) const = default;
};

// Declares text a second time with a getter and setter that change the case, so a test can tell
// from the value alone which declaration was used. Both declarations work on the one member in
// Base.
struct Derived : Base {
    Q_GADGET
    Q_PROPERTY(QString text READ upper WRITE setUpper)  // declared again
    Q_PROPERTY(QString userPassword MEMBER userPassword)
public:
    QString upper() const { return text.toUpper(); }
    // Stores lower case in spite of its name; only upper() gives capitals. Written "Hello", the
    // member holds "hello" and the property reads "HELLO".
    void setUpper(const QString& t) { text = t.toLower(); }
    QString userPassword;
    bool operator==(const Derived&) const = default;
};

// The QObject counterpart of the records: two properties bound straight to members and one that
// goes through a getter and setter.
class Holder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString note READ note WRITE setNote)
    Q_PROPERTY(QString authToken MEMBER authToken)
public:
    QString note() const { return m_note; }
    void setNote(const QString& n) { m_note = n; }
    QString name;
    QString authToken;
    QString m_note;
};

// A setter that stores the value as it came, one that changes it, and records within a record.
struct Shapes {
    Q_GADGET
    Q_PROPERTY(QString plain MEMBER plain)
    Q_PROPERTY(QString stored READ stored WRITE setStored)
    Q_PROPERTY(QString trimmed READ trimmed WRITE keepTrimmed)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(bool presetOn MEMBER presetOn)
    Q_PROPERTY(bool kept READ kept WRITE keepFlag)
    Q_PROPERTY(QString shown MEMBER m_shown READ shown)  // reads a fallback while empty
    Q_PROPERTY(qint64 count READ count WRITE keepCount)
    Q_PROPERTY(plantest::Base base MEMBER base)
    Q_PROPERTY(plantest::Derived derived MEMBER derived)
    Q_PROPERTY(plantest::Base preset MEMBER preset)
public:
    QString plain;
    double ratio = 0;
    bool flag = false;
    bool presetOn = true;
    Base base;
    Derived derived;
    // Differs from a new Base, which has id 0 and a null text, so a reader that skipped the reset
    // would leave 7 or "made" in any field its input does not mention.
    Base preset{7, QStringLiteral("made")};
    QString stored() const { return m_stored; }
    void setStored(const QString& v) { m_stored = v; }
    QString trimmed() const { return m_trimmed; }
    // Not called setTrimmed, so the rule about set<Name> setters does not cover it: the property
    // has to be turned down because " a " would be stored as "a".
    void keepTrimmed(const QString& v) { m_trimmed = v.trimmed(); }
    qint64 count() const { return m_count; }
    // The value reads back exactly as written, so the raised counter is the only sign that this
    // setter does more than assign.
    void keepCount(qint64 v) { m_count = v; ++m_changes; }
    bool kept() const { return m_kept; }
    // While m_shown is empty the property reads as plain, so reading it back cannot show whether
    // an empty text was stored. Tests look at m_shown itself.
    QString shown() const { return m_shown.isEmpty() ? plain : m_shown; }
    void keepFlag(bool v) { m_kept = v; ++m_changes; }

    QString m_stored;
    QString m_trimmed;
    qint64 m_count = 0;
    bool m_kept = false;
    QString m_shown;
    int m_changes = 0;
};

} // namespace plantest

using namespace plantest;

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row.
class TestClassPlan : public QObject {
    Q_OBJECT
private slots:
    void propertiesInDeclarationOrder() {
        const ClassPlan& plan = ClassPlan::of(Derived::staticMetaObject);
        QCOMPARE(&plan, &ClassPlan::of(Derived::staticMetaObject));  // made once
        QStringList names;
        for (const PropertyDescription& p : plan.properties())
            names << QString::fromLatin1(p.name);
        // Base properties come first, and a name declared again keeps both entries. The direct
        // read below relies on this order when it takes index 1 for the base's text.
        QCOMPARE(names, QStringList({"id", "text", "text", "userPassword"}));
        QVERIFY(!plan.isQObject());
        // The derived declaration is the one a name finds.
        const PropertyDescription* text = plan.property(QByteArrayView("text"));
        QVERIFY(text);
        QCOMPARE(text->metaProperty.enclosingMetaObject(), &Derived::staticMetaObject);
        QCOMPARE(plan.property(QStringView(u"text")), text);
        QVERIFY(!plan.property(QByteArrayView("missing")));
        QVERIFY(plan.property(QByteArrayView("userPassword"))->secret);
        QVERIFY(!plan.property(QByteArrayView("id"))->secret);
    }

    void objectsLeaveOutObjectName() {
        const ClassPlan& plan = ClassPlan::of(Holder::staticMetaObject);
        QVERIFY(plan.isQObject());
        // Just the three that Holder declares; the one inherited from QObject is not counted.
        QCOMPARE(plan.properties().size(), 3);
        QVERIFY(!plan.property(QByteArrayView("objectName")));
        QVERIFY(plan.property(QByteArrayView("authToken"))->secret);
    }

    // Decoders fill a member in place only where writing the property is assigning the member.
    void membersWrittenInPlace() {
        Shapes s;
        // Distance in bytes from the start of the record to a member. It is the same in every
        // Shapes, so offsets measured on this one can be compared with those in the plan.
        const auto offset = [&](const void* member) {
            return qsizetype(static_cast<const char*>(member) - reinterpret_cast<const char*>(&s));
        };
        const ClassPlan& plan = ClassPlan::of(Shapes::staticMetaObject);
        // Uses the lookup result without a check, so it may be given only names that Shapes
        // declares.
        const auto at = [&](const char* name) { return plan.property(QByteArrayView(name))->memberOffset; };
        QCOMPARE(at("plain"), offset(&s.plain));
        QCOMPARE(at("ratio"), offset(&s.ratio));
        QCOMPARE(at("flag"), offset(&s.flag));
        QCOMPARE(at("presetOn"), qsizetype(-1));  // true when made: writing true tells nothing
        QCOMPARE(at("kept"), qsizetype(-1));       // counts its changes
        QCOMPARE(at("shown"), offset(&s.m_shown));  // a value written reads back as it was
        QCOMPARE(at("base"), offset(&s.base));  // a record with a text member of its own
        QCOMPARE(at("stored"), qsizetype(-1));   // set<Name> may do more than store: not tried
        QCOMPARE(at("trimmed"), qsizetype(-1));  // changes what it is given
        QCOMPARE(at("count"), qsizetype(-1));    // counts its changes
        QCOMPARE(at("derived"), offset(&s.derived));  // told by the base's text member
        // Only a record member that a new record holds as a new one needs no reset before it is
        // read into.
        QVERIFY(plan.property(QByteArrayView("base"))->memberStartsDefault);
        QVERIFY(plan.property(QByteArrayView("derived"))->memberStartsDefault);
        QVERIFY(!plan.property(QByteArrayView("preset"))->memberStartsDefault);
        // The flag is for record members only: plain also starts as a default QString, yet is
        // expected to be false.
        QVERIFY(!plan.property(QByteArrayView("plain"))->memberStartsDefault);
        const ClassPlan& base = ClassPlan::of(Base::staticMetaObject);
        Base b;
        QCOMPARE(base.property(QByteArrayView("text"))->memberOffset,
                 qsizetype(reinterpret_cast<char*>(&b.text) - reinterpret_cast<char*>(&b)));
        for (const PropertyDescription& p : ClassPlan::of(Holder::staticMetaObject).properties())
            QCOMPARE(p.memberOffset, qsizetype(-1));  // objects may signal a change
        // Probing left the plans' records as they were.
        QVERIFY(s.plain.isNull());
        QCOMPARE(s.m_changes, 0);
    }

    void directReadAndWrite() {
        Derived d;
        const ClassPlan& plan = ClassPlan::of(Derived::staticMetaObject);
        int id = 42;
        // Record and value are both passed by address, and the variable has the property's
        // declared type: int here, QString below.
        plan.property(QByteArrayView("id"))->write(&d, &id);
        QString text = QStringLiteral("Hello");
        plan.property(QByteArrayView("text"))->write(&d, &text);  // through the derived setter
        QCOMPARE(d.id, 42);
        QCOMPARE(d.text, QString("hello"));
        QCOMPARE(plan.property(QByteArrayView("text"))->value(&d), QVariant(QString("HELLO")));
        QCOMPARE(plan.properties().at(1).value(&d), QVariant(QString("hello")));  // the base's member
    }

    // A member compares before it assigns, and a null text equals the empty one: the empty text
    // must still arrive as empty, on records and on objects.
    void emptyTextStaysEmpty() {
        Base b;
        // The starting point matters: if the text were not null before the write, the checks after
        // it would prove nothing.
        QVERIFY(b.text.isNull());
        QString empty = QStringLiteral("");
        ClassPlan::of(Base::staticMetaObject).property(QByteArrayView("text"))->write(&b, &empty);
        QVERIFY(!b.text.isNull());
        QVERIFY(b.text.isEmpty());
        // Also where reading gives another value while the member is empty.
        Shapes s;
        s.plain = QStringLiteral("fallback");
        ClassPlan::of(Shapes::staticMetaObject).property(QByteArrayView("shown"))->write(&s, &empty);
        QVERIFY(!s.m_shown.isNull());
        QVERIFY(s.m_shown.isEmpty());

        Holder h;
        const ClassPlan& plan = ClassPlan::of(Holder::staticMetaObject);
        for (const char* name : {"name", "note"}) {
            plan.property(QByteArrayView(name))->write(static_cast<QObject*>(&h), &empty);
            const QVariant v = plan.property(QByteArrayView(name))->value(static_cast<QObject*>(&h));
            QVERIFY2(!v.toString().isNull(), name);
            QVERIFY(v.toString().isEmpty());
        }
        // A null text written stays null.
        QString null;
        // The loop left name empty but not null, and the two compare equal. A write that skipped
        // equal values would leave the old text in place.
        plan.property(QByteArrayView("name"))->write(static_cast<QObject*>(&h), &null);
        QVERIFY(h.name.isNull());
    }

    // Covers a secret word alone, inside camel case, after an underscore and in capitals. "author"
    // is the near miss: it begins like "Authorization" but must not count.
    void secretNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("secret");
        QTest::newRow("password") << "password" << true;
        QTest::newRow("verifyPassword") << "verifyPassword" << true;
        QTest::newRow("PASSWORD") << "PASSWORD" << true;
        QTest::newRow("token") << "token" << true;
        QTest::newRow("refresh_token") << "refresh_token" << true;
        QTest::newRow("clientSecret") << "clientSecret" << true;
        QTest::newRow("credentials") << "credentials" << true;
        QTest::newRow("Authorization") << "Authorization" << true;
        QTest::newRow("author") << "author" << false;
        QTest::newRow("login") << "login" << false;
        QTest::newRow("text") << "text" << false;
        QTest::newRow("empty") << "" << false;
    }
    void secretNames() {
        QFETCH(QString, name);
        QFETCH(bool, secret);
        QCOMPARE(isSecretName(QStringView(name)), secret);
        QCOMPARE(isSecretName(QByteArrayView(name.toLatin1())), secret);
    }

    void secretsMaskedInText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("query") << "login=anna&password=s3cr3t&x=1" << "login=anna&password=*****&x=1";
        // The value holds an escaped quote. Masking has to run on to the real closing quote;
        // stopping at the escaped one would leave the w readable.
        QTest::newRow("json") << "{\"user\":\"anna\",\"newPassword\":\"p \\\" w\",\"n\":1}"
                              << "{\"user\":\"anna\",\"newPassword\":\"*****\",\"n\":1}";
        // In a header everything after the colon goes, the word Bearer included, while in the next
        // row the value ends at the comma.
        QTest::newRow("header") << "Authorization: Bearer abc.def" << "Authorization: *****";
        QTest::newRow("token pair") << "token=abc123, next" << "token=*****, next";
        QTest::newRow("nothing secret") << "author=anna&text=hi" << "author=anna&text=hi";
    }
    void secretsMaskedInText() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(maskSecretsInText(text), masked);
    }

    // A text exactly at the limit is returned unchanged. The limit counts only the kept part, so a
    // cut text comes out longer than it: 10 characters plus a note of the original length.
    void shortenedValues() {
        QCOMPARE(shortened("abc", 3), QString("abc"));
        QCOMPARE(shortened(QString(500, 'x'), 10), QString(10, 'x') + "... (500 characters)");
        // Never half of a character outside the basic plane.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
        // Each emoji takes two UTF-16 units, so a cut at 3 would split the second pair. Only the
        // first pair is kept, and the unit after it must already belong to the added note.
        QCOMPARE(shortened(emoji, 3).left(2), emoji.left(2));
        QVERIFY(!shortened(emoji, 3).at(2).isSurrogate());
    }

    void utf8KeepsEveryCharacter_data() {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("text");
        // The three bytes are U+FEFF in UTF-8. A decoder that takes a leading one for a byte order
        // mark would drop it and lose a character. The escape ends before "hello" because h is not
        // a hex digit; a following letter from a to f would be read as part of it.
        QTest::newRow("leading mark") << QByteArray("\xEF\xBB\xBFhello") << QStringLiteral("\uFEFFhello");
        QTest::newRow("only the mark") << QByteArray("\xEF\xBB\xBF") << QStringLiteral("\uFEFF");
        QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QStringLiteral("\uFEFF\uFEFF");
        QTest::newRow("inner mark") << QByteArray("a\xEF\xBB\xBF") << QStringLiteral("a\uFEFF");
        QTest::newRow("plain") << QByteArray("za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87") << QStringLiteral("zażółć");
        // The byte FF never occurs in valid UTF-8; it becomes one replacement character and the
        // text before it stays.
        QTest::newRow("bad byte") << QByteArray("a\xFF") << QStringLiteral("a\uFFFD");
    }
    void utf8KeepsEveryCharacter() {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, text);
        QCOMPARE(textFromUtf8(utf8), text);
    }
    // Null and empty texts are kept apart here as they are in property writes, so decoding zero
    // bytes must give an empty text that is not null.
    void utf8EmptyIsNotNull() {
        QVERIFY(!textFromUtf8(QByteArrayView("")).isNull());
        QVERIFY(textFromUtf8(QByteArrayView("")).isEmpty());
    }
};

// Runs without a GUI application. The moc output is included below because the Q_OBJECT classes
// are declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestClassPlan)
#include "tst_classplan.moc"
