#pragma once

#include "app/globals/Edition.h"

#include <QString>

class QCommandLineParser;

namespace app {

// The run-time configuration of the shell: the build's values (Edition::current()) unless the
// command line gives others. Keys and credentials have no built-in value.
struct Configuration {
    // The learning service's base URL; empty keeps the operation table's own.
    QString endpoint = Edition::current().endpoint;
    // Put in front of picture links that are not absolute.
    QString siteUrl = Edition::current().siteUrl;
    // The edition's web site, in front of the terms-of-use page.
    QString websiteUrl = Edition::current().websiteUrl;
    // The 8-letter key of the credentials file's scrambler; files written under a key are read
    // back only under the same key.
    QString credentialsKey = Edition::current().credentialsKey;

    static Configuration& current();

    // Why the shell cannot start with these values, as a message for the user; empty when it
    // can. The endpoint must be https: the session token never travels in the clear.
    QString problem() const;
    // What is wrong with an address given for `what` ("endpoint", "site address") that any web
    // address would have: a port out of range, a query or a fragment; "" when nothing.
    static QString addressProblem(const QString& what, const QString& address);

    // The environment variable that may hold the scrambler key: unlike an option it does not show
    // in the process list.
    static inline const char* const CREDENTIALS_KEY_VARIABLE = "FLASHCARDS_CREDENTIALS_KEY";

    // --endpoint, --site, --website, --data-dir, --credentials-key, --credentials-key-file.
    static void addOptions(QCommandLineParser& parser);
    // Takes the options that were given into current(), and passes the storage folder and the
    // scrambler key on to where they are used. The key comes from --credentials-key, else from the
    // first line of --credentials-key-file, else from FLASHCARDS_CREDENTIALS_KEY, else from the
    // build. False, with the reason in `error`, when the key file cannot be read.
    static bool applyOptions(const QCommandLineParser& parser, QString* error = nullptr);
    // Passes current()'s scrambler key and site address on (also done by applyOptions).
    static void apply();
};

} // namespace app
