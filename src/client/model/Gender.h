#pragma once

#include <QMetaType>
#include <QString>

namespace client {

// No operation returns it; it is kept for stored files that may hold one.
struct Gender {
    Q_GADGET
    Q_PROPERTY(QString g MEMBER g)
    Q_PROPERTY(double f MEMBER f)
    Q_PROPERTY(double l MEMBER l)
public:
    QString g;
    double f = 0;
    double l = 0;

    bool operator==(const Gender&) const = default;
};

} // namespace client
