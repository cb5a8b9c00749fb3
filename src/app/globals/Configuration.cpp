/*
 * Turns command-line options, a key file or an environment variable into the shared settings
 * object and hands parts of it on. addOptions must run before the parser parses, and applyOptions
 * after it; the latter writes into current() and ends with apply(), which feeds the scrambler key
 * to Cipher and the site address to the client code. problem() and addressProblem() only return
 * messages and change nothing. applyOptions calls neither of them, so an unusable endpoint is
 * taken in and shows only once problem() is asked.
 */
#include "app/globals/Configuration.h"
#include "platform/services/ServiceOwner.h"

#include "app/utils/Cipher.h"
#include "client/api/SiteBaseUrl.h"
#include "platform/store/StorageLocation.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace app {

namespace {

const QString kEndpoint = QStringLiteral("endpoint");
const QString kSite = QStringLiteral("site");
const QString kWebsite = QStringLiteral("website");
const QString kDataDir = QStringLiteral("data-dir");
const QString kCredentialsKey = QStringLiteral("credentials-key");
const QString kCredentialsKeyFile = QStringLiteral("credentials-key-file");

// The first line of the file, without its line end.
bool readKeyFile(const QString& path, QString* key, QString* error) {
    QFile file(path);
    // An empty file is no failure: the key comes out empty and the result is true.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The credentials key file %1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    // A key is 8 letters: a longer first line is not read whole.
    QByteArray line = file.readLine(4096);
    // Only line ends go: "abcdefgh\r\n" loses '\n', then '\r', while a trailing space stays part
    // of the key.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *key = QString::fromUtf8(line);
    return true;
}

} // namespace

Configuration& Configuration::current() { return platform::ServiceOwner::get<Configuration>(); }

QString Configuration::addressProblem(const QString& what, const QString& address) {
    if (address.isEmpty())
        return {};
    const QUrl url(address, QUrl::StrictMode);
    // A port QUrl refuses: say which, not only that the address is wrong.
    static const QRegularExpression port(
        QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://(?:[^/?#@]*@)?(?:\\[[^\\]/?#]*\\]|[^/?#:@]*):([^/?#@]*)(?=[/?#]|$)"));
    const QRegularExpressionMatch m = port.match(address);
    if (m.hasMatch()) {
        bool number = false;
        const int value = m.captured(1).toInt(&number);
        if (!number || value < 1 || value > 65535) {
            QString shown = address;
            shown.remove(QRegularExpression(QStringLiteral("(?<=://)[^/?#@]*@"))); // no credentials repeated
            // One arg() call with three values fills the places in a single pass, so a "%20"
            // inside the address is not mistaken for a place.
            return QStringLiteral("The %1 %2 has the port \"%3\"; a port is a number from 1 to 65535.")
                .arg(what, shown, m.captured(1));
        }
    }
    // An address that QUrl cannot parse gets no message here; for the endpoint, problem() turns it
    // down afterwards.
    if (url.isValid() && (url.hasQuery() || url.hasFragment()))
        return QStringLiteral("The %1 %2 holds a query or a fragment (\"?\" or \"#\"); give the base address only.")
            .arg(what, url.toDisplayString(QUrl::RemoveUserInfo));
    return {};
}

QString Configuration::problem() const {
    if (endpoint.isEmpty())
        return {};
    // Asked before the https test, because strict parsing refuses a port such as 70000 too and the
    // user would then get the less exact message below.
    if (const QString problem = addressProblem(QStringLiteral("endpoint"), endpoint); !problem.isEmpty())
        return problem;
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("The endpoint %1 is not an https:// address; the session token is sent only over https.")
            .arg(url.isValid() ? url.toDisplayString(QUrl::RemoveUserInfo) : endpoint);
    return {};
}

void Configuration::addOptions(QCommandLineParser& parser) {
    parser.addOption({kEndpoint, QStringLiteral("Base URL of the learning service."), QStringLiteral("url")});
    parser.addOption({kSite, QStringLiteral("Base URL put in front of relative picture links."), QStringLiteral("url")});
    parser.addOption({kWebsite, QStringLiteral("Base URL of the edition's web site (terms of use)."), QStringLiteral("url")});
    parser.addOption({kDataDir, QStringLiteral("Folder of the application's private files."), QStringLiteral("dir")});
    parser.addOption({kCredentialsKey,
                      QStringLiteral("Key of the scrambled form of stored passwords (kept for files written with it). "
                                     "Shows in the process list: prefer --credentials-key-file or %1.")
                          .arg(QString::fromLatin1(CREDENTIALS_KEY_VARIABLE)),
                      QStringLiteral("key")});
    parser.addOption({kCredentialsKeyFile, QStringLiteral("Read the credentials key from the first line of this file."),
                      QStringLiteral("file")});
}

bool Configuration::applyOptions(const QCommandLineParser& parser, QString* error) {
    Configuration& c = current();
    // The test is whether the option was given, not whether it has text: "--endpoint=" replaces
    // the build's address with an empty one.
    if (parser.isSet(kEndpoint))
        c.endpoint = parser.value(kEndpoint);
    if (parser.isSet(kSite))
        c.siteUrl = parser.value(kSite);
    if (parser.isSet(kWebsite))
        c.websiteUrl = parser.value(kWebsite);
    bool ok = true;
    if (parser.isSet(kCredentialsKey)) {
        c.credentialsKey = parser.value(kCredentialsKey);
    } else if (parser.isSet(kCredentialsKeyFile)) {
        QString key;
        // When the file cannot be read, the key stays as it was and the environment variable is
        // not tried. The storage folder and the other values still take effect; only the result
        // tells of the failure.
        ok = readKeyFile(parser.value(kCredentialsKeyFile), &key, error);
        if (ok)
            c.credentialsKey = key;
    } else if (qEnvironmentVariableIsSet(CREDENTIALS_KEY_VARIABLE)) {
        c.credentialsKey = qEnvironmentVariable(CREDENTIALS_KEY_VARIABLE);
    }
    if (parser.isSet(kDataDir))
        platform::setStorageDirectory(parser.value(kDataDir));
    apply();
    return ok;
}

void Configuration::apply() {
    // CredentialsFile asks Cipher whether there is a key, so this has to run before a scrambled
    // sign-in is read or written.
    Cipher::setKey(current().credentialsKey);
    client::setSiteBaseUrl(current().siteUrl);
}

} // namespace app
