/*
 * Value records for a lesson, one with the summary that listings and other records embed and one
 * that adds the cards and tags. Reply keys are matched with the property names, which is why some
 * members are spelt with underscores and others are not. Author and owner are held by value, so
 * copying a lesson copies both users too.
 */
#pragma once

#include "client/model/Flashcard.h"
#include "client/model/Tag.h"
#include "client/model/User.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace client {

// A lesson. "private" arrives as isPrivate only for the operations whose decoding maps that key.
struct Set {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(client::User author MEMBER author)
    Q_PROPERTY(client::User owner MEMBER owner)
    Q_PROPERTY(bool isPrivate MEMBER isPrivate)
    Q_PROPERTY(bool restricted MEMBER restricted)
    Q_PROPERTY(QString create_time MEMBER create_time)
    Q_PROPERTY(QString update_time MEMBER update_time)
    Q_PROPERTY(quint32 flashcards_count MEMBER flashcards_count)
    Q_PROPERTY(QString q_lang MEMBER q_lang)
    Q_PROPERTY(QString q_label MEMBER q_label)
    Q_PROPERTY(QString a_lang MEMBER a_lang)
    Q_PROPERTY(QString a_label MEMBER a_label)
    Q_PROPERTY(bool approved MEMBER approved)
    Q_PROPERTY(bool has_sound MEMBER has_sound)
    Q_PROPERTY(bool has_images MEMBER has_images)
    Q_PROPERTY(bool has_examples MEMBER has_examples)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(quint32 fromPackage MEMBER fromPackage)
    Q_PROPERTY(quint32 remaining MEMBER remaining)
    Q_PROPERTY(quint32 hard MEMBER hard)
    Q_PROPERTY(QString shortName MEMBER shortName)
public:
    quint32 id = 0;
    QString name;
    QString desc;
    // A null in the reply leaves this as a default-made User, with id 0; a text or a number in its
    // place makes decoding raise an error.
    User author;
    User owner;
    bool isPrivate = false;
    bool restricted = false;
    // Kept as the text received; decoding neither parses nor checks it as a date.
    QString create_time;
    QString update_time;
    // Decoding wraps into the unsigned range, so -1 would be stored as 4294967295.
    quint32 flashcards_count = 0;
    QString q_lang;
    QString q_label;
    QString a_lang;
    QString a_label;
    // For the flags, decoding takes a non-zero number or a non-empty text as true, so even the
    // text "0" sets one.
    bool approved = false;
    bool has_sound = false;
    bool has_images = false;
    bool has_examples = false;
    QString url;
    QString image;
    quint32 fromPackage = 0; // course id, 0 for none
    quint32 remaining = 0;
    quint32 hard = 0;
    QString shortName;

    bool operator==(const Set&) const = default;
};

// A lesson with its content, the result of reading one lesson.
struct SetWithDetails : Set {
    Q_GADGET
    Q_PROPERTY(QList<client::Flashcard> flashcards MEMBER flashcards)
    Q_PROPERTY(QList<client::Tag> tags MEMBER tags)
public:
    QList<Flashcard> flashcards;
    QList<Tag> tags;

    // Compares the inherited lesson fields as well as both lists, whose order counts.
    bool operator==(const SetWithDetails&) const = default;
};

} // namespace client
