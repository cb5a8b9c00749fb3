#pragma once

#include "client/model/Comment.h"
#include "client/model/Flashcard.h"
#include "client/model/Folder.h"
#include "client/model/Package.h"
#include "client/model/Set.h"
#include "client/model/User.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace client {

// One page of results of a listing operation. The typed lists below add the items with their
// element type; the page itself holds only the counters and the reply's ETag.
struct AbstractResultList {
    Q_GADGET
    Q_PROPERTY(quint32 count MEMBER count)
    Q_PROPERTY(quint32 limit MEMBER limit)
    Q_PROPERTY(quint32 offset MEMBER offset)
    Q_PROPERTY(QString etag MEMBER etag)
public:
    AbstractResultList() = default;
    AbstractResultList(quint32 count, quint32 limit, quint32 offset)
        : count(count), limit(limit), offset(offset) {}
    // Polymorphic like the item interface, so that the page part comes first in the typed lists:
    // the meta-object code of an inherited property takes the list's address as the page's.
    virtual ~AbstractResultList() = default;
    AbstractResultList(const AbstractResultList&) = default;
    AbstractResultList(AbstractResultList&&) = default;
    AbstractResultList& operator=(const AbstractResultList&) = default;
    AbstractResultList& operator=(AbstractResultList&&) = default;

    quint32 count = 0;  // results the service reports for the request
    quint32 limit = 0;  // page size of the request
    quint32 offset = 0; // position of the page's first item
    QString etag;       // the reply's ETag, added by the responder before decoding

    bool operator==(const AbstractResultList&) const = default;

    // The page part of any of the typed lists held in a variant; an empty page otherwise.
    static AbstractResultList fromVariant(const QVariant& value);
};

// Reading and writing the items of a page without knowing their type.
class IResultList {
public:
    virtual ~IResultList() = default;
    virtual QVariantList itemList() const = 0;
    virtual void setItemList(const QVariantList& items) = 0;

    bool operator==(const IResultList&) const = default;
};

template <typename T>
struct ResultItems : IResultList {
    ResultItems() = default;
    explicit ResultItems(QList<T> items) : items(std::move(items)) {}

    QList<T> items;

    QVariantList itemList() const override {
        QVariantList out;
        out.reserve(items.size());
        for (const T& item : items)
            out << QVariant::fromValue(item);
        return out;
    }
    void setItemList(const QVariantList& values) override {
        items.clear();
        items.reserve(values.size());
        for (const QVariant& v : values)
            items << v.value<T>();
    }

    bool operator==(const ResultItems&) const = default;
};

struct Sets : AbstractResultList, ResultItems<Set> {
    Q_GADGET
    Q_PROPERTY(QList<client::Set> items MEMBER items)
public:
    Sets() = default;
    Sets(quint32 count, quint32 limit, quint32 offset, QList<Set> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Sets&) const = default;
};

struct Flashcards : AbstractResultList, ResultItems<Flashcard> {
    Q_GADGET
    Q_PROPERTY(QList<client::Flashcard> items MEMBER items)
public:
    Flashcards() = default;
    Flashcards(quint32 count, quint32 limit, quint32 offset, QList<Flashcard> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Flashcards&) const = default;
};

struct Folders : AbstractResultList, ResultItems<Folder> {
    Q_GADGET
    Q_PROPERTY(QList<client::Folder> items MEMBER items)
public:
    Folders() = default;
    Folders(quint32 count, quint32 limit, quint32 offset, QList<Folder> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Folders&) const = default;
};

struct Packages : AbstractResultList, ResultItems<Package> {
    Q_GADGET
    Q_PROPERTY(QList<client::Package> items MEMBER items)
public:
    Packages() = default;
    Packages(quint32 count, quint32 limit, quint32 offset, QList<Package> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Packages&) const = default;
};

struct Users : AbstractResultList, ResultItems<User> {
    Q_GADGET
    Q_PROPERTY(QList<client::User> items MEMBER items)
public:
    Users() = default;
    Users(quint32 count, quint32 limit, quint32 offset, QList<User> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Users&) const = default;
};

struct Comments : AbstractResultList, ResultItems<Comment> {
    Q_GADGET
    Q_PROPERTY(QList<client::Comment> items MEMBER items)
public:
    Comments() = default;
    Comments(quint32 count, quint32 limit, quint32 offset, QList<Comment> items = {})
        : AbstractResultList(count, limit, offset), ResultItems(std::move(items)) {}
    bool operator==(const Comments&) const = default;
};

} // namespace client
