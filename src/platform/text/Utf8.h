#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// Outside text (replies, stored records) as a QString, every character kept: a leading U+FEFF
// stays part of the text (QString::fromUtf8 drops it), and a byte that is no UTF-8 becomes
// U+FFFD. The empty input gives an empty, not a null, text.
QString textFromUtf8(QByteArrayView utf8);

} // namespace platform
