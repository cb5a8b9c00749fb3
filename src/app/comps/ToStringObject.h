#pragma once

#include <QMetaType>
#include <QString>

namespace app {

// A value whose text form is a given message: the item of the empty-list row and of other one-line
// message rows.
struct ToStringObject {
    QString message;
    QString toString() const { return message; }
    bool operator==(const ToStringObject&) const = default;
};

} // namespace app

Q_DECLARE_METATYPE(app::ToStringObject)
