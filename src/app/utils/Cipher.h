#pragma once

#include <QString>

namespace app {

// The scrambler of passwords in the credentials file, kept for files written before the platform
// secret store held them and for devices without one. It hides a password from a casual look
// only. Its key is configuration (Configuration::credentialsKey), never built in; without a key
// it scrambles nothing and every operation gives a null text.
class Cipher {
public:
    static const QString& key();
    static void setKey(const QString& key);
    static bool hasKey() { return !key().isEmpty(); }

    // Code unit i of the text XOR code unit (i mod key length) of the key.
    static QString xor_(const QString& text);
    // xor_, then the escape encoding of ECMA-262 Annex B.
    static QString xor_escape(const QString& text);
    // The inverse of xor_escape.
    static QString xor_unescape(const QString& text);

    // ECMA-262 Annex B escape and unescape.
    static QString escape(const QString& text);
    static QString unescape(const QString& text);
};

} // namespace app
