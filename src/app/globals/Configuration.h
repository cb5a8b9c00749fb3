#pragma once

#include <QString>

class QCommandLineParser;

namespace app {

// The run-time configuration of the shell: the build's values (CMake cache entries) unless the
// command line gives others. Keys and credentials have no built-in value.
struct Configuration {
    // The learning service's base URL; empty keeps the operation table's own.
    QString endpoint = QStringLiteral(APP_ENDPOINT);
    // Put in front of picture links that are not absolute.
    QString siteUrl = QStringLiteral(APP_SITE_URL);
    // The edition's web site, in front of the terms-of-use page.
    QString websiteUrl = QStringLiteral(APP_WEBSITE_URL);
    // The 8-letter key of the credentials file's scrambler; files written under a key are read
    // back only under the same key.
    QString credentialsKey = QStringLiteral(APP_CREDENTIALS_KEY);

    static Configuration& current();

    // --endpoint, --site, --website, --data-dir, --credentials-key.
    static void addOptions(QCommandLineParser& parser);
    // Takes the options that were given into current(), and passes the storage folder and the
    // scrambler key on to where they are used.
    static void applyOptions(const QCommandLineParser& parser);
    // Passes current()'s scrambler key and site address on (also done by applyOptions).
    static void apply();
};

} // namespace app
