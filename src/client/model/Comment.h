#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace client {

// A comment on a lesson.
struct Comment {
    Q_GADGET
    Q_PROPERTY(quint32 id MEMBER id)
    Q_PROPERTY(QVariantMap author MEMBER author)
    Q_PROPERTY(QString create MEMBER create)
    Q_PROPERTY(QString text MEMBER text)
public:
    quint32 id = 0;
    QVariantMap author; // the commenting user as the service sends it
    QString create;
    QString text;

    bool operator==(const Comment&) const = default;
};

} // namespace client
