/*
 * Plain value records for a course, one as listings carry it and one extended with the course's
 * content. The decoder and recordFromVariant match reply keys and cached map keys with the
 * Q_PROPERTY names, so renaming a property changes which values arrive. Keys that a reply leaves
 * out keep the member defaults.
 */
#pragma once

#include "client/model/Set.h"
#include "client/model/Tag.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace client {

// A course.
struct Package {
    Q_GADGET
    Q_PROPERTY(qint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString smallImage MEMBER smallImage)
    Q_PROPERTY(bool restricted MEMBER restricted)
    Q_PROPERTY(quint32 set_count MEMBER set_count)
    Q_PROPERTY(quint32 flashcards_count MEMBER flashcards_count)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(bool inFolder MEMBER inFolder)
public:
    // Signed, unlike the ids of Set, Tag and User: decoding wraps 4294967295 to -1 here.
    qint32 id = 0;
    QString name;
    QString desc; // HTML
    QString image;
    QString smallImage;
    bool restricted = false;
    quint32 set_count = 0;
    quint32 flashcards_count = 0;
    QString url;
    bool inFolder = false;

    bool operator==(const Package&) const = default;
};

// A course with its content, the result of reading one course.
struct PackageWithDetails : Package {
    // Needed again in the derived record: without it staticMetaObject would be the inherited one,
    // which lacks the properties declared here.
    Q_GADGET
    Q_PROPERTY(QString certificationImage MEMBER certificationImage)
    Q_PROPERTY(QList<client::Set> sets MEMBER sets)
    Q_PROPERTY(QList<client::Tag> tags MEMBER tags)
    Q_PROPERTY(client::Set exampleSet MEMBER exampleSet)
public:
    QString certificationImage;
    QList<Set> sets;
    QList<Tag> tags;
    Set exampleSet; // a sample lesson for guests; id 0 when the service sent none

    bool operator==(const PackageWithDetails&) const = default;
};

} // namespace client
