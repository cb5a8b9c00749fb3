// Feeds arbitrary bytes to the AMF 3 reader. Whatever it accepts must write again, and the written
// form must read back and write to the very same bytes.

#include "platform/amf/AmfReader.h"
#include "platform/amf/AmfWriter.h"

#include <QDateTime>

#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace fuzz {

struct Meta {
    Q_GADGET
    Q_PROPERTY(QString lang MEMBER lang)
public:
    QString lang;
    bool operator==(const Meta&) const = default;
};

struct Side {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QStringList examples MEMBER examples)
    Q_PROPERTY(Meta meta MEMBER meta)
    Q_PROPERTY(bool doneToday MEMBER doneToday)
public:
    QString text;
    QStringList examples;
    Meta meta;
    bool doneToday = false;
    bool operator==(const Side&) const = default;
};

struct Card {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(uint count MEMBER count)
    Q_PROPERTY(double score MEMBER score)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(Side question MEMBER question)
    Q_PROPERTY(QList<Side> sides MEMBER sides)
    Q_PROPERTY(QList<int> tags MEMBER tags)
    Q_PROPERTY(QDateTime created MEMBER created)
    Q_PROPERTY(QByteArray bytes MEMBER bytes)
    Q_PROPERTY(QVariant raw MEMBER raw)
    Q_PROPERTY(QVariantList list MEMBER list)
    Q_PROPERTY(QVariantMap map MEMBER map)
public:
    int id = 0;
    uint count = 0;
    double score = 0;
    qint64 big = 0;
    Side question;
    QList<Side> sides;
    QList<int> tags;
    QDateTime created;
    QByteArray bytes;
    QVariant raw;
    QVariantList list;
    QVariantMap map;
    bool operator==(const Card&) const = default;
};

class Command : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(uint mode MEMBER mode)
    Q_PROPERTY(std::shared_ptr<Command> inner MEMBER inner)
    Q_PROPERTY(Card card MEMBER card)
    Q_PROPERTY(QList<Card> cards MEMBER cards)
public:
    Q_INVOKABLE Command() = default;
    QString name;
    uint mode = 4;
    std::shared_ptr<Command> inner;
    Card card;
    QList<Card> cards;
};

}  // namespace fuzz

namespace {

const TypeRegistry& registry() {
    static TypeRegistry r;
    static const bool once = [] {
        r.registerType<fuzz::Meta>("fuzz.Meta", "Meta");
        r.registerType<fuzz::Side>("fuzz.Side", "Side");
        r.registerType<fuzz::Card>("fuzz.Card", "Card");
        r.registerType<fuzz::Command>("fuzz.Command", "Command");
        return true;
    }();
    Q_UNUSED(once);
    return r;
}

[[noreturn]] void die(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TypeRegistry& r = registry();
    QVariant value;
    QString error;
    if (!AmfReader::decode(QByteArrayView(data, qsizetype(size)), value, &error, r)) {
        if (error.isEmpty())
            die("failure without a message", {});
        return 0;
    }
    const QByteArray first = AmfWriter::encode(value, &error, r);
    if (first.isEmpty())
        die("a value read could not be written", error);
    QVariant again;
    if (!AmfReader::decode(first, again, &error, r))
        die("written bytes do not read", error);
    const QByteArray second = AmfWriter::encode(again, &error, r);
    if (second != first)
        die("writing is not stable", QString::fromLatin1(first.toHex(' ') + " / " + second.toHex(' ')));
    return 0;
}

#include "amf_fuzz.moc"
