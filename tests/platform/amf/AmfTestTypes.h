/*
 * Declares nested value types and QObject commands whose members are properties, and fills one
 * registry with them on the first call of amfTestRegistry(). Meta sits inside Side, Side inside
 * Card and Card inside Command, so a single command leads through records, lists, dates, variants
 * and shared pointers. The tests pass records by value in a QVariant and hold commands by
 * std::shared_ptr.
 */
#pragma once

// Records and commands for the AMF 3 tests and the fuzz target, registered in a registry of their
// own. A file that includes this header also includes "moc_AmfTestTypes.cpp" once.

#include "platform/amf/TypeRegistry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace amftest {

struct Meta {
    Q_GADGET
    Q_PROPERTY(QString lang MEMBER lang)
public:
    QString lang;
    // QVariant compares two records through this operator, so tests can hand whole records to
    // QCOMPARE.
    bool operator==(const Meta&) const = default;
};

struct Side {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QStringList examples MEMBER examples)
    Q_PROPERTY(Meta meta MEMBER meta)
    Q_PROPERTY(uint count MEMBER count)
    Q_PROPERTY(bool doneToday MEMBER doneToday)
public:
    QString text;
    QStringList examples;
    Meta meta;
    uint count = 0;
    bool doneToday = false;
    bool operator==(const Side&) const = default;
};

struct Card {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(Side question MEMBER question)
    Q_PROPERTY(QList<Side> sides MEMBER sides)
    Q_PROPERTY(QList<int> tags MEMBER tags)
    Q_PROPERTY(QDateTime created MEMBER created)
    Q_PROPERTY(QVariant raw MEMBER raw)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(double score MEMBER score)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(QByteArray bytes MEMBER bytes)
    Q_PROPERTY(QVariantList list MEMBER list)
    Q_PROPERTY(QVariantMap map MEMBER map)
    Q_PROPERTY(QString label READ label)
    Q_PROPERTY(QString scratch MEMBER scratch STORED false)
public:
    int id = 0;
    Side question;
    QList<Side> sides;
    QList<int> tags;
    QDateTime created;
    QVariant raw;
    bool done = false;
    double score = 0;
    qint64 big = 0;
    QByteArray bytes;
    QVariantList list;
    QVariantMap map;
    QString scratch;
    QString label() const { return QString::number(id); }
    bool operator==(const Card&) const = default;
};

class Command : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(uint mode MEMBER mode)
    Q_PROPERTY(std::shared_ptr<Command> inner MEMBER inner)
    Q_PROPERTY(Card card MEMBER card)
    Q_PROPERTY(QList<Card> cards MEMBER cards)
    Q_PROPERTY(QString responder MEMBER responder STORED false)
public:
    Q_INVOKABLE Command() = default;
    QString name;
    // Not zero, so a command read from bytes without this member shows whether the constructor's
    // value survived.
    uint mode = 4;
    std::shared_ptr<Command> inner;
    Card card;
    QList<Card> cards;
    QString responder;
};

// Adds no members. Only the class and its alias differ from Command, which shows whether the real
// class survives behind a Command pointer.
class SubCommand : public Command {
    Q_OBJECT
};

// No alias: written as an untyped object.
struct Plain {
    Q_GADGET
    Q_PROPERTY(int x MEMBER x)
public:
    int x = 0;
};

// A record member that the constructor sets to other than a new record.
struct Preset {
    Q_GADGET
    Q_PROPERTY(amftest::Meta meta MEMBER meta)
public:
    Meta meta{QStringLiteral("made")};
};

// Both statics are set up on the first call, r before once, and the lambda runs a single time
// however often this is called. Being inline, the function gives the same registry to all source
// files of one program.
inline const platform::TypeRegistry& amfTestRegistry() {
    static platform::TypeRegistry r;
    static const bool once = [] {
        r.registerType<Meta>("test.Meta", "Meta");
        r.registerType<Side>("test.Side", "Side");
        r.registerType<Card>("test.Card", "Card");
        r.registerType<Command>("test.Command", "Command");
        r.registerType<SubCommand>("test.SubCommand", "SubCommand");
        r.registerType<Plain>("test.Plain");
        r.registerType<Preset>("test.Preset", "Preset");
        return true;
    }();
    Q_UNUSED(once);
    return r;
}

}  // namespace amftest
