/*
 * Value records for tags and for the categories that group them, nested as Categories, Category
 * and Tag. Decoding fills the nested lists element by element through the registered list types.
 */
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace client {

struct Tag {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(quint32 count MEMBER count)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString name MEMBER name)
public:
    quint32 id = 0;
    quint32 count = 0;
    QString desc;
    QString name;

    bool operator==(const Tag&) const = default;
};

struct Category {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QList<client::Tag> tags MEMBER tags)
public:
    quint32 id = 0;
    QString name;
    QString desc;
    // Held by value: a tag listed under two categories exists as two independent copies.
    QList<Tag> tags;

    bool operator==(const Category&) const = default;
};

// The service answers with a bare list; the reply is wrapped under "categories" before decoding.
struct Categories {
    Q_GADGET
    Q_PROPERTY(QList<client::Category> categories MEMBER categories)
public:
    // The property name has to equal the wrapping key, or the decoder finds no field for the list.
    QList<Category> categories;

    bool operator==(const Categories&) const = default;
};

} // namespace client
