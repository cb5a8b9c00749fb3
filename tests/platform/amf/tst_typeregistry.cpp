/*
 * Tests the registry that ties Qt meta types to names and aliases and that creates, reads and
 * writes their values through property descriptions. The types in regtest are the fixtures:
 * gadgets live by value inside a QVariant, QObject classes behind a shared pointer. Each test
 * fills a registry of its own, so nothing registered in one is seen by another. Most work goes
 * through the description that registerType returns. Tests hold these references across later
 * registrations, so a description must stay at its address while the registry grows.
 */
#include "platform/amf/TypeRegistry.h"

#include <QtTest>

using namespace platform;

namespace regtest {

struct Meta {
    Q_GADGET
    Q_PROPERTY(QString lang MEMBER lang)
public:
    QString lang;
    // QCOMPARE needs this for lists of Meta, and QVariant uses it too when two variants holding a
    // Meta are compared.
    bool operator==(const Meta&) const = default;
};

struct Base {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
public:
    int id = 0;
};

// Each property stands for one case: count for number conversion, metas for a list of records,
// upper for a property without a writer, scratch for one that is not stored. The base adds an
// inherited property.
struct Card : Base {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(uint count MEMBER count)
    Q_PROPERTY(Meta meta MEMBER meta)
    Q_PROPERTY(QList<Meta> metas MEMBER metas)
    Q_PROPERTY(QStringList examples MEMBER examples)
    Q_PROPERTY(QVariantList raw MEMBER raw)
    Q_PROPERTY(QString upper READ upper)
    Q_PROPERTY(QString scratch MEMBER scratch STORED false)
public:
    QString text;
    uint count = 0;
    Meta meta;
    QList<Meta> metas;
    QStringList examples;
    QVariantList raw;
    QString scratch;
    QString upper() const { return text.toUpper(); }
};

class Command : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER m_name)
    Q_PROPERTY(std::shared_ptr<Command> inner MEMBER m_inner)
public:
    // Q_INVOKABLE puts the constructor into the meta-object, where code that knows only the
    // meta-object can call it.
    Q_INVOKABLE Command() = default;
    QString m_name;
    std::shared_ptr<Command> m_inner;
};

// Has no invokable constructor, yet objectsAndPointers creates one, so createObject must not rely
// on the meta-object listing a constructor.
class SubCommand : public Command {
    Q_OBJECT
};

// A class that hands out shared pointers to itself, as commands do.
class SelfSharing : public QObject, public std::enable_shared_from_this<SelfSharing> {
    Q_OBJECT
public:
    Q_INVOKABLE SelfSharing() = default;
};


}  // namespace regtest

using namespace regtest;

class TestTypeRegistry : public QObject {
    Q_OBJECT
private slots:
    void createdObjectsShareThemselves() {
        TypeRegistry r;
        // shared_from_this works only if the first shared pointer was made from a SelfSharing
        // pointer. Made from a plain QObject pointer, it would leave the weak reference unset and
        // the call below would throw std::bad_weak_ptr.
        const auto made = r.createObject(r.registerType<SelfSharing>("test.SelfSharing"));
        auto* typed = qobject_cast<SelfSharing*>(made.get());
        QVERIFY(typed);
        // The same owner as the pointer the registry gave.
        QCOMPARE(typed->shared_from_this().get(), typed);
    }

    void describesGadgetProperties() {
        TypeRegistry r;
        const TypeDescription& d = r.registerType<Card>("test.Card", "Card");
        QCOMPARE(d.fullName, "test.Card");
        QCOMPARE(d.alias, "Card");
        QVERIFY(!d.isQObject);
        QCOMPARE(d.metaType, QMetaType::fromType<Card>());
        QCOMPARE(d.properties.first().name, "id");  // inherited members first

        const PropertyDescription* upper = d.property(QByteArrayView("upper"));
        QVERIFY(upper);
        QVERIFY(!upper->writable);
        // Having no writer is enough to keep a property out of what is persisted, though upper is
        // not marked STORED false; scratch is the opposite case, writable but marked.
        QVERIFY(!upper->isPersisted());
        QVERIFY(!d.property(QByteArrayView("scratch"))->isPersisted());
        QVERIFY(d.property(QByteArrayView("text"))->isPersisted());
        QCOMPARE(d.property(u"count")->type, QMetaType::fromType<uint>());
        QCOMPARE(d.property(u"examples")->elementType, QMetaType::fromType<QString>());
        QCOMPARE(d.property(u"raw")->elementType, QMetaType::fromType<QVariant>());
        QVERIFY(!d.property(u"text")->isList());
        // An unknown name and an empty one both give a null pointer, so callers have to check
        // before using the result.
        QVERIFY(!d.property(u"nothing"));
        QVERIFY(!d.property(QByteArrayView("")));
    }

    void elementTypeOfRecordsRegisteredLater() {
        TypeRegistry r;
        const TypeDescription& card = r.registerType<Card>("test.Card", "Card");
        // Card comes first on purpose. While Meta is unknown the element type of metas is invalid;
        // registering Meta must then complete the description already handed out, which the same
        // reference shows.
        QVERIFY(!card.property(u"metas")->elementType.isValid());
        r.registerType<Meta>("test.Meta", "Meta");
        QCOMPARE(card.property(u"metas")->elementType, QMetaType::fromType<Meta>());
        QCOMPARE(r.listElementType(QMetaType::fromType<QList<Meta>>()), QMetaType::fromType<Meta>());
        // A list of int is resolved although this test registers nothing for int, while a type
        // that is not a list gives an invalid type.
        QCOMPARE(r.listElementType(QMetaType::fromType<QList<int>>()), QMetaType::fromType<int>());
        QVERIFY(!r.listElementType(QMetaType::fromType<QString>()).isValid());
    }

    void findsByNameAliasAndType() {
        TypeRegistry r;
        const TypeDescription& meta = r.registerType<Meta>("test.Meta");
        // Without an alias argument the class is found by its full name only; the C++ name is not
        // taken as an alias.
        QVERIFY(!r.findByAlias("Meta"));
        QCOMPARE(r.findByName("test.Meta"), &meta);
        QCOMPARE(r.find(QMetaType::fromType<Meta>()), &meta);
        // Registering a type again returns the same description and adds the alias that was
        // missing the first time.
        QCOMPARE(&r.registerType<Meta>("test.Meta", "Meta"), &meta);
        QCOMPARE(r.findByAlias("Meta"), &meta);
        // An alias is replaced, not added to: afterwards the old one finds nothing.
        r.setAlias(QMetaType::fromType<Meta>(), "M2");
        QVERIFY(!r.findByAlias("Meta"));
        QCOMPARE(r.findByAlias("M2"), &meta);
        QVERIFY(!r.findByAlias(""));
        QVERIFY(!r.findByName("test.Nothing"));
    }

    void aliasStandsForOneClass() {
        TypeRegistry r;
        const TypeDescription& meta = r.registerType<Meta>("test.Meta", "X");
        const TypeDescription& card = r.registerType<Card>("test.Card", "X");
        // The later registration takes the alias over, and the earlier description loses it, so
        // the two directions of the lookup cannot disagree.
        QCOMPARE(r.findByAlias("X"), &card);
        QVERIFY(meta.alias.isEmpty());
    }

    void gadgetReadWrite() {
        TypeRegistry r;
        r.registerType<Meta>("test.Meta", "Meta");
        const TypeDescription& d = r.registerType<Card>("test.Card", "Card");
        QVariant card = r.createGadget(d);
        QCOMPARE(card.metaType(), QMetaType::fromType<Card>());

        // The write changes the Card inside the variant itself, which is why card is not const.
        QVERIFY(r.writeProperty(card, *d.property(u"id"), 7));
        QVERIFY(r.writeProperty(card, *d.property(u"text"), QStringLiteral("hi")));
        QVERIFY(r.writeProperty(card, *d.property(u"count"), 3.9));  // fraction cut off
        Meta meta{"pl"};
        QVERIFY(r.writeProperty(card, *d.property(u"meta"), QVariant::fromValue(meta)));
        // A list of variants is converted element by element into QList<Meta>.
        const QVariantList metas{QVariant::fromValue(Meta{"en"}), QVariant::fromValue(Meta{"es"})};
        QVERIFY(r.writeProperty(card, *d.property(u"metas"), metas));
        QVERIFY(r.writeProperty(card, *d.property(u"examples"), QVariantList{"a", "b"}));
        // A map is not turned into a record here. In the next line a single element that does not
        // fit refuses the whole list, and the checks below show that the earlier values of both
        // properties survived.
        QVERIFY(!r.writeProperty(card, *d.property(u"meta"), QVariantMap{{"lang", "x"}}));
        QVERIFY(!r.writeProperty(card, *d.property(u"metas"), QVariantList{1}));

        const Card& c = *static_cast<const Card*>(card.constData());
        QCOMPARE(c.id, 7);
        QCOMPARE(c.text, "hi");
        QCOMPARE(c.count, 3u);
        QCOMPARE(c.meta.lang, "pl");
        QCOMPARE(c.metas, (QList<Meta>{{"en"}, {"es"}}));
        QCOMPARE(c.examples, (QStringList{"a", "b"}));
        QCOMPARE(r.readProperty(card, *d.property(u"upper")).toString(), "HI");
        QCOMPARE(r.listToVariantList(r.readProperty(card, *d.property(u"metas"))), metas);

        // null and undefined give the type's empty value
        QVERIFY(r.writeProperty(card, *d.property(u"text"), QVariant::fromValue(nullptr)));
        QVERIFY(r.writeProperty(card, *d.property(u"id"), QVariant()));
        // The pointer is fetched again after the writes, so the check does not depend on the
        // variant keeping its storage.
        QVERIFY(static_cast<const Card*>(card.constData())->text.isNull());
        QCOMPARE(static_cast<const Card*>(card.constData())->id, 0);
    }

    // Casting a double that is out of range to an integer is undefined in C++, so the conversion
    // has to handle these itself. The expected values match ECMAScript's ToUint32: not-a-number
    // and infinity give 0, others lose their fraction and wrap modulo 2^32. So -1 becomes
    // 4294967295, and 1e300, a multiple of 2^32, becomes 0.
    void integralConversionOfDamagedNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<uint>("expected");
        QTest::newRow("nan") << qQNaN() << 0u;
        QTest::newRow("inf") << qInf() << 0u;
        QTest::newRow("huge") << 1e300 << 0u;
        QTest::newRow("minus one") << -1.0 << 4294967295u;
        QTest::newRow("fraction") << 2.75 << 2u;
    }
    void integralConversionOfDamagedNumbers() {
        QFETCH(double, value);
        QFETCH(uint, expected);
        TypeRegistry r;
        const QVariant v = r.convertTo(QMetaType::fromType<uint>(), value);
        // Checked first because toUInt would quietly convert a variant of another type.
        QCOMPARE(v.metaType(), QMetaType::fromType<uint>());
        QCOMPARE(v.toUInt(), expected);
    }

    void objectsAndPointers() {
        TypeRegistry r;
        const TypeDescription& d = r.registerType<Command>("test.Command", "Command");
        const TypeDescription& sub = r.registerType<SubCommand>("test.SubCommand", "SubCommand");
        QVERIFY(d.isQObject);
        QCOMPARE(d.properties.size(), 2);  // objectName is QObject's, not the command's
        QVERIFY(r.isObjectPointer(d.property(u"inner")->type));

        std::shared_ptr<QObject> outer = r.createObject(d);
        std::shared_ptr<QObject> inner = r.createObject(sub);
        QVERIFY(qobject_cast<SubCommand*>(inner.get()));
        // The lookup goes by the object's real class, not by the registered base that would also
        // match.
        QCOMPARE(r.findForObject(inner.get()), &sub);
        QVERIFY(r.writeProperty(outer.get(), *d.property(u"name"), QStringLiteral("x")));
        // The variant holds a shared pointer to QObject while the property wants one to Command;
        // the write has to cast it, and the shared pointer read back must still equal inner.
        QVERIFY(r.writeProperty(outer.get(), *d.property(u"inner"), QVariant::fromValue(inner)));
        QCOMPARE(static_cast<Command*>(outer.get())->m_inner.get(), inner.get());
        QCOMPARE(r.toObject(r.readProperty(outer.get(), *d.property(u"inner"))), inner);

        // an object of another class does not fit the declared pointer
        auto stranger = std::make_shared<QObject>();
        QVERIFY(!r.writeProperty(outer.get(), *d.property(u"inner"), QVariant::fromValue(stranger)));
        QCOMPARE(static_cast<Command*>(outer.get())->m_inner.get(), inner.get());
        // A QObject class cannot be held by value, so asking for a gadget of it gives an invalid
        // variant.
        QVERIFY(!r.createGadget(d).isValid());
    }
};

QTEST_GUILESS_MAIN(TestTypeRegistry)
#include "tst_typeregistry.moc"
