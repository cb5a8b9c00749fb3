#include "app/globals/Configuration.h"

#include "app/utils/Cipher.h"
#include "client/api/SiteBaseUrl.h"
#include "platform/store/StorageLocation.h"

#include <QCommandLineParser>

namespace app {

namespace {

const QString kEndpoint = QStringLiteral("endpoint");
const QString kSite = QStringLiteral("site");
const QString kWebsite = QStringLiteral("website");
const QString kDataDir = QStringLiteral("data-dir");
const QString kCredentialsKey = QStringLiteral("credentials-key");

} // namespace

Configuration& Configuration::current() {
    static Configuration configuration;
    return configuration;
}

void Configuration::addOptions(QCommandLineParser& parser) {
    parser.addOption({kEndpoint, QStringLiteral("Base URL of the learning service."), QStringLiteral("url")});
    parser.addOption({kSite, QStringLiteral("Base URL put in front of relative picture links."), QStringLiteral("url")});
    parser.addOption({kWebsite, QStringLiteral("Base URL of the edition's web site (terms of use)."), QStringLiteral("url")});
    parser.addOption({kDataDir, QStringLiteral("Folder of the application's private files."), QStringLiteral("dir")});
    parser.addOption({kCredentialsKey,
                      QStringLiteral("Key of the scrambled form of stored passwords (kept for files written with it)."),
                      QStringLiteral("key")});
}

void Configuration::applyOptions(const QCommandLineParser& parser) {
    Configuration& c = current();
    if (parser.isSet(kEndpoint))
        c.endpoint = parser.value(kEndpoint);
    if (parser.isSet(kSite))
        c.siteUrl = parser.value(kSite);
    if (parser.isSet(kWebsite))
        c.websiteUrl = parser.value(kWebsite);
    if (parser.isSet(kCredentialsKey))
        c.credentialsKey = parser.value(kCredentialsKey);
    if (parser.isSet(kDataDir))
        platform::setStorageDirectory(parser.value(kDataDir));
    apply();
}

void Configuration::apply() {
    Cipher::setKey(current().credentialsKey);
    client::setSiteBaseUrl(current().siteUrl);
}

} // namespace app
