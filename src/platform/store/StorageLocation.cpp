/*
 * Decides where the application keeps its files and turns names into path components. Paths start
 * from storageDirectory(), which looks at the folder set by setStorageDirectory() first and asks
 * QStandardPaths otherwise. The choice is made anew on each call, so a folder set later does not
 * move paths already handed out; it has to be set before paths are built.
 */
#include "platform/store/StorageLocation.h"
#include "platform/services/ServiceOwner.h"

#include "platform/store/FileStore.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {

struct Overridden {
    QString path;
};

QString& overridden() { return ServiceOwner::get<Overridden>().path; }

bool mustEncode(char32_t c) {
    if (c < 0x20 || c == 0x7f)
        return true;
    // "%" has to be in this list to keep results distinct: the name "%2F" becomes "%252F", while
    // "/" becomes "%2F".
    switch (c) {
    case '/': case '\\': case '%': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
        return true;
    default:
        return false;
    }
}

void appendEncoded(QString& out, const QString& part) {
    const QByteArray utf8 = part.toUtf8();
    for (const char byte : utf8)
        out += QStringLiteral("%%1").arg(uint(quint8(byte)), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString storageDirectory() {
    if (!overridden().isEmpty())
        return overridden();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setStorageDirectory(const QString& path) { overridden() = path.isEmpty() ? QString() : QDir::cleanPath(path); }

bool secureStorageDirectory() {
    const QString folder = storageDirectory();
    if (!makeOwnerOnlyFolders(folder))
        return false;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Permissions are written only when a bit for group or others is set; a folder that is already
    // narrow succeeds without a change.
    if (!(QFile::permissions(folder) & others))
        return true;
    return QFile::setPermissions(folder, ownerOnly);
}

QString storagePath(const QString& relative) { return storageDirectory() + u'/' + relative; }

QString encodePathComponent(const QString& name) {
    // No character of these two names is caught by mustEncode(), so they are encoded whole: ".."
    // becomes "%2E%2E".
    if (name == QStringLiteral(".") || name == QStringLiteral("..")) {
        QString out;
        appendEncoded(out, name);
        return out;
    }
    QString out;
    out.reserve(name.size());
    for (const char32_t c : name.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (mustEncode(c))
            appendEncoded(out, ch);
        else
            out += ch;
    }
    return out;
}

} // namespace platform
