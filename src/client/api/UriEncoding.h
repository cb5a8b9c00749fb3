#pragma once

#include <QString>

namespace client {

// Percent-encodes a link as ECMAScript's encodeURI does: every character outside its unescaped
// set (letters, digits, - _ . ! ~ * ' ( ) and the URI delimiters ; / ? : @ & = + $ , #) becomes
// the percent escapes of its UTF-8 bytes. A "%" that already starts an escape (two hexadecimal
// digits follow) is kept, so that a link that is encoded already is not encoded a second time;
// any other "%" becomes "%25".
QString encodeURI(const QString& link);

} // namespace client
