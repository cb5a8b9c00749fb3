/*
 * Holds one folder-like entry as a plain value whose counters start at zero, with a gadget
 * property for each data field so that it can be read and written by name.
 */
#pragma once

#include <QMetaType>
#include <QString>

namespace client {

// An entry of the Learn screen. Unlike the other records its texts start empty, not absent.
struct Folder {
    // The property names are what code working through the meta-object sees, so renaming a field
    // means keeping its Q_PROPERTY line in step.
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(quint32 all MEMBER all)
    Q_PROPERTY(quint32 hard MEMBER hard)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(quint32 course MEMBER course)
    Q_PROPERTY(quint32 newToday MEMBER newToday)
    Q_PROPERTY(quint32 forToday MEMBER forToday)
    Q_PROPERTY(quint32 doneToday MEMBER doneToday)
    Q_PROPERTY(quint32 remainingToday MEMBER remainingToday)
    Q_PROPERTY(quint32 inLearning MEMBER inLearning)
    Q_PROPERTY(quint32 remaining MEMBER remaining)
public:
    // Known values for type, which is a free string: nothing in the record rejects another value.
    static inline const QString TYPE_TUTORIAL = QStringLiteral("tutorial");
    static inline const QString TYPE_FOLDER = QStringLiteral("folder");
    static inline const QString TYPE_COURSE = QStringLiteral("course");
    static inline const QString TYPE_MY_SETS = QStringLiteral("mySets");
    static inline const QString TYPE_OTHER = QStringLiteral("other");

    quint32 id = 0;
    // Built from "", the string is empty but not null, so isNull() is false from the start.
    QString name{""};
    QString type{""};
    quint32 all = 0;
    quint32 hard = 0;
    QString image{""};
    quint32 course = 0;
    quint32 newToday = 0;
    quint32 forToday = 0;
    quint32 doneToday = 0;
    quint32 remainingToday = 0;
    quint32 inLearning = 0;
    quint32 remaining = 0;

    bool operator==(const Folder&) const = default;
};

} // namespace client
