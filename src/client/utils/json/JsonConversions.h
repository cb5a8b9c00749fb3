#pragma once

#include <QByteArrayView>
#include <QString>

namespace client::jsonconv {

// The conversions of reply values that the decoder and the revivers share. They follow
// ECMAScript's (ToNumber on texts, Number::toString, ToInt32, ToUint32), which the service's
// replies were written for.

// The number that a text spells: blanks around it are ignored; the empty or blank text gives 0;
// decimal and exponent forms, "0x" hexadecimal and "Infinity" are read; anything else gives NaN.
double numberFromText(QByteArrayView utf8);

// The shortest decimal text that reads back as the same number: 5 gives "5", 1.5 gives "1.5",
// 1e21 gives "1e+21".
QString textFromNumber(double value);

// Fraction cut off, wrapped into the range; NaN and the infinities give 0.
quint32 toUint32(double value);
qint32 toInt32(double value);
quint64 toUint64(double value);
qint64 toInt64(double value);

} // namespace client::jsonconv
