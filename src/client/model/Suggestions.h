#pragma once

#include <QMetaType>
#include <QString>

namespace client {

// A suggested picture. It has no serialisation alias: cached lists of it come back untyped.
struct ImageUrl {
    Q_GADGET
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(quint32 counter MEMBER counter)
public:
    QString image;
    quint32 counter = 0;

    bool operator==(const ImageUrl&) const = default;
};

// A suggested text (a completion or a translation); no serialisation alias either.
struct EnrichedText {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(qint32 counter MEMBER counter)
public:
    QString text;
    qint32 counter = 0;

    bool operator==(const EnrichedText&) const = default;
};

} // namespace client
