#pragma once

#include <QString>
#include <QVariant>

struct QMetaObject;

namespace client {

class AbstractCommand;

// The identity of a command in the response cache.
//
// The key text names the command's class and every public readable property of it (inherited and
// read-only ones included) in ascending order of name; values are dumped by kind, records and
// commands recursively. Left out: imageSize always, resultEventType of byte downloads (pictures
// included) and limit and offset of the day's flashcards, so that such commands share one entry.
// A caching wrapper counts as the command it wraps.
//
// Passwords never enter a key as they are: a salted slow digest of the value stands in their
// place, with a random salt kept per installation, so the entry names on disk do not give the
// password away and an offline sign-in still tells a good password from a bad one.
class CacheUtil {
public:
    CacheUtil() = delete;

    // SHA-1 of the key text, 40 lower-case hexadecimal digits: the entry's file name.
    static QString getCommandHash(const AbstractCommand& command);
    static QString keyText(const AbstractCommand& command);

    // The command that stands behind a caching wrapper, or the command itself.
    static const AbstractCommand& unwrap(const AbstractCommand& command);
    // Bare class names ("LoadImage" for client::LoadImage): the folder of a command's entries.
    static QString className(const QMetaObject& meta);
    // Whether the class or one of its bases has the bare name.
    static bool isA(const QMetaObject& meta, QStringView bareName);

    // The digest that stands for a password in key texts (hexadecimal). The salt lives in the
    // cache root ("keySalt") and is made on first use.
    static QString passwordDigest(const QString& password);
    static constexpr int kPasswordIterations = 100000;
    // The digest this run knows for the password, in the form kept beside the password; empty
    // when it has not been derived or adopted (nothing is derived for it). See Caches.h.
    static QString keptPasswordDigest(const QString& password);
    // Takes a kept form back when it was made for this password under this installation's salt.
    static bool adoptPasswordDigest(const QString& password, const QString& kept);
    // How many digests this process has derived.
    static int passwordDerivations();
};

} // namespace client
