#include "client/api/internal/cache/CacheUtil.h"

#include "client/api/AbstractCommand.h"
#include "client/api/ICachableCommand.h"
#include "client/api/QuarnCommand.h"
#include "client/api/internal/cache/CacheFactory.h"
#include "platform/amf/TypeRegistry.h"
#include "platform/logging/Log.h"
#include "platform/reflect/ClassPlan.h"
#include "platform/reflect/Secret.h"
#include "platform/store/Encoding.h"
#include "platform/store/FileStore.h"

#include <QDateTime>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QJsonValue>
#include <QMetaProperty>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace client {

namespace {

const platform::LoggerPtr& logger() {
    static const platform::LoggerPtr log = platform::Log::getLogger(QStringLiteral("api.internal.cache.CacheUtil"));
    return log;
}

using platform::PropertyDescription;

// The properties that make up a class's key text, in ascending order of name; picked once per
// class from its shared plan.
const QList<const PropertyDescription*>& keyProperties(const QMetaObject* meta) {
    static QHash<const QMetaObject*, QList<const PropertyDescription*>> known;
    if (auto it = known.constFind(meta); it != known.cend())
        return *it;
    // isA takes in subclasses, while the test for the day's flashcards matches that one class
    // only.
    const bool download = CacheUtil::isA(*meta, u"BinaryDataCommand");
    const bool today = CacheUtil::className(*meta) == u"GetFlashcardsForToday";
    const platform::ClassPlan& plan = platform::ClassPlan::of(*meta);
    QList<const PropertyDescription*> list;
    // The sorted order keeps the text independent of the order in which a class declares its
    // properties.
    for (int index : plan.sortedByName()) {
        const PropertyDescription& p = plan.properties()[index];
        const QLatin1StringView name(p.name);
        // Members that belong to the running object only (STORED false) are no part of it.
        if (!p.readable || !p.stored || name == "imageSize")
            continue;
        if (download && name == "resultEventType")
            continue;
        if (today && (name == "limit" || name == "offset"))
            continue;
        list.append(&p);
    }
    return *known.insert(meta, list);
}

// Writes key texts.
class Dumper {
public:
    // Moves the text out, so a Dumper serves for one key.
    QString take() { return std::move(m_out); }

    void object(const QObject* object) {
        if (!object) {
            m_out += u"null";
            return;
        }
        // The set holds only objects still being written: one that leads back to itself gives
        // <cycle>, while one that appears twice side by side is written in full both times.
        if (m_inProgress.contains(object)) {
            m_out += u"<cycle>";
            return;
        }
        m_inProgress.insert(object);
        const QMetaObject* meta = object->metaObject();
        members(meta->className(), keyProperties(meta), static_cast<const void*>(object));
        m_inProgress.remove(object);
    }

    // Chooses the text form by type id first, then by what the registry and the type's flags say.
    // Values that come out alike share a cache entry, so a form has to keep whatever should tell
    // two commands apart.
    void value(const QVariant& v) {
        const QMetaType type = v.metaType();
        switch (type.id()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            m_out += u"null";
            return;
        case QMetaType::QString: {
            const QString s = v.toString();
            // Null and empty differ: a null text gives null, an empty one gives a pair of quotes.
            // The word null as a text is quoted too, so it is not mistaken for a null.
            if (s.isNull())
                m_out += u"null";
            else
                text(s);
            return;
        }
        case QMetaType::Bool:
            m_out += v.toBool() ? u"true" : u"false";
            return;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
            // The width of the type does not show: 5 as a short and 5 as a long long both give 5.
            m_out += QString::number(v.toLongLong());
            return;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            m_out += QString::number(v.toULongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            // Seventeen significant digits tell any two different finite doubles apart: 0.1
            // becomes 0.10000000000000001.
            m_out += QString::number(v.toDouble(), 'g', 17);
            return;
        case QMetaType::QByteArray:
            m_out += u"bytes(";
            m_out += QLatin1StringView(platform::toBase64(v.toByteArray()));
            m_out += u')';
            return;
        case QMetaType::QDateTime: {
            // Written as milliseconds since 1970 in UTC, so the same moment given in two time
            // zones yields one key.
            const QDateTime d = v.toDateTime();
            if (d.isValid())
                m_out += QStringLiteral("date(%1)").arg(d.toMSecsSinceEpoch());
            else
                m_out += u"null";
            return;
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
            list(v.toList());
            return;
        case QMetaType::QVariantMap:
        case QMetaType::QJsonObject:
            map(v.toMap());
            return;
        case QMetaType::QVariantHash: {
            const QVariantHash hash = v.toHash();
            // A QHash has no fixed order and may change it from run to run; the QVariantMap sorts
            // by key and so gives the same text for the same entries.
            QVariantMap sorted;
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                sorted.insert(it.key(), it.value());
            map(sorted);
            return;
        }
        case QMetaType::QJsonArray:
            list(v.toList());
            return;
        case QMetaType::QJsonValue:
            value(v.toJsonValue().toVariant());
            return;
        default:
            break;
        }
        if (type == QMetaType::fromType<QMetaType>()) {
            // A class reference.
            m_out += QLatin1StringView(v.value<QMetaType>().name());
            return;
        }
        const platform::TypeRegistry& registry = platform::TypeRegistry::instance();
        // The order of these tests counts: lists, objects and records are written by their content
        // before the plain conversion to text gets a chance.
        if (registry.isList(type)) {
            list(registry.listToVariantList(v));
            return;
        }
        if (registry.isObjectPointer(type)) {
            // The temporary returned by toObject lives until the end of this statement, past the
            // last use of the raw pointer.
            object(registry.toObject(v).get());
            return;
        }
        if (type.flags() & QMetaType::PointerToQObject) {
            object(v.value<QObject*>());
            return;
        }
        if ((type.flags() & QMetaType::IsGadget) && type.metaObject()) {
            gadget(type.metaObject(), v.constData());
            return;
        }
        if (v.canConvert<QString>()) {
            text(v.toString());
            return;
        }
        // Deterministic, if coarse: values of such types do not tell two keys apart.
        m_out += QLatin1StringView(type.name());
    }

private:
    static constexpr int kMaxDepth = 32;

    void member(const PropertyDescription& p, const QVariant& v, bool firstMember) {
        if (!firstMember)
            m_out += u',';
        m_out += QLatin1StringView(p.name);
        m_out += u'=';
        secretOr(p.secret, v);
    }

    void secretOr(bool secret, const QVariant& v) {
        // A null secret is written as null, unlike an empty password, which gets a digest. The
        // digest stands without quotes, so an ordinary text that reads the same gives another key.
        if (secret && v.metaType().id() == QMetaType::QString && !v.toString().isNull()) {
            m_out += QStringLiteral("pbkdf2(%1)").arg(CacheUtil::passwordDigest(v.toString()));
            return;
        }
        value(v);
    }

    // Writes open, what body writes, and '}' or ']' after it; too deep a value is cut short.
    template <typename Body>
    void nested(QStringView open, QChar close, Body&& body) {
        // With 32 levels open the next one becomes <deep>, so values that differ only further down
        // share a key. Objects, records, lists and maps all count towards the same depth.
        if (m_depth >= kMaxDepth) {
            m_out += u"<deep>";
            return;
        }
        ++m_depth;
        m_out += open;
        body();
        m_out += close;
        --m_depth;
    }

    // object is the gadget's address or the QObject.
    void members(const char* className, const QList<const PropertyDescription*>& properties, const void* object) {
        // nested gets only a view of the opening text; the temporary QString lives until the call
        // returns. Two members come out as Name{a=1,b="x"}, none as Name{}.
        nested(QString(QLatin1StringView(className) + u'{'), u'}', [&] {
            for (qsizetype i = 0; i < properties.size(); ++i) {
                const PropertyDescription& p = *properties[i];
                member(p, p.value(object), i == 0);
            }
        });
    }

    void gadget(const QMetaObject* meta, const void* data) { members(meta->className(), keyProperties(meta), data); }

    void list(const QVariantList& items) {
        nested(u"[", u']', [&] {
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (i)
                    m_out += u',';
                value(items[i]);
            }
        });
    }

    void map(const QVariantMap& entries) {
        nested(u"{", u'}', [&] {
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                if (it != entries.cbegin())
                    m_out += u',';
                text(it.key());
                m_out += u':';
                // A map entry has no property description, so its name alone decides whether it is
                // secret.
                secretOr(platform::isSecretName(it.key()), it.value());
            }
        });
    }

    void text(QStringView s) {
        m_out += u'"';
        for (QChar c : s) {
            // Escaping keeps a text from running into the syntax around it: the one text a","b
            // becomes "a\",\"b", while a list of a and b becomes ["a","b"].
            if (c == u'"' || c == u'\\')
                m_out += u'\\';
            m_out += c;
        }
        m_out += u'"';
    }

    QString m_out;
    QSet<const QObject*> m_inProgress;
    int m_depth = 0;
};

// The installation's salt: made once, kept in the cache root. When it cannot be kept, one made for
// this process serves (entries keyed with it are simply not found after a restart).
QByteArray installationSalt(const QString& path) {
    // Kept by path, because the cache root can change while the process runs and each root has its
    // own salt file.
    static QHash<QString, QByteArray> salts;
    if (auto it = salts.constFind(path); it != salts.cend())
        return *it;
    constexpr qsizetype kSaltSize = 16;
    QByteArray salt;
    // A file of any length other than 16 bytes counts as no salt and is replaced, after which keys
    // made with a former salt no longer match.
    if (const auto stored = platform::readFile(path); stored.ok() && stored->size() == kSaltSize) {
        salt = *stored;
    } else {
        salt.resize(kSaltSize);
        QRandomGenerator::system()->generate(salt.begin(), salt.end());
        if (const auto written = platform::writeFileAtomic(path, salt, platform::FileAccess::OwnerOnly); !written)
            logger()->error("Cannot keep the key salt: {0}", written.error());
    }
    // Remembered even if writing failed, so digests stay equal within the process.
    salts.insert(path, salt);
    return salt;
}

} // namespace

const AbstractCommand& CacheUtil::unwrap(const AbstractCommand& command) {
    // Takes off one wrapper; a wrapper without a command stands for itself. The result is a
    // reference, so the wrapper has to keep its command alive while the caller uses it.
    if (const auto* wrapper = dynamic_cast<const ICachableCommand*>(&command))
        if (const std::shared_ptr<QuarnCommand> inner = wrapper->command())
            return *inner;
    return command;
}

QString CacheUtil::className(const QMetaObject& meta) {
    const QLatin1StringView name(meta.className());
    // For client::LoadImage the last "::" is at 6 and the bare name starts at 8; a name without a
    // namespace is returned whole.
    const qsizetype colon = name.lastIndexOf(QLatin1StringView("::"));
    return colon < 0 ? QString(name) : QString(name.mid(colon + 2));
}

bool CacheUtil::isA(const QMetaObject& meta, QStringView bareName) {
    // Only bare names are compared on the way up, so a class of the same name in another namespace
    // also matches.
    for (const QMetaObject* m = &meta; m; m = m->superClass())
        if (className(*m) == bareName)
            return true;
    return false;
}

QString CacheUtil::keyText(const AbstractCommand& command) {
    Dumper dumper;
    dumper.object(&unwrap(command));
    return dumper.take();
}

QString CacheUtil::getCommandHash(const AbstractCommand& command) {
    return platform::sha1Hex(keyText(command).toUtf8());
}

namespace {

// Deriving is slow on purpose; a sign-in asks for the same key a few times, and a start with a
// stored user takes the digest kept beside the password.
struct DigestMemo {
    QString saltPath;
    QHash<QString, QString> digests;
    int derivations = 0;

    // The memo of the current cache root: digests made under another salt do not count.
    static DigestMemo& current() {
        static DigestMemo memo;
        const QString saltPath = CacheFactory::cacheRoot() + QStringLiteral("/keySalt");
        if (memo.saltPath != saltPath) {
            memo.saltPath = saltPath;
            memo.digests.clear();
        }
        return memo;
    }
    void keep(const QString& password, const QString& digest) {
        if (digests.size() >= 4)
            digests.clear();
        digests.insert(password, digest);
    }
};

// Binds a kept digest to its password and salt, so that a digest kept for another password (a
// password changed while its digest stayed behind) is never taken for this one.
QByteArray digestCheck(const QString& password, const QByteArray& salt, const QByteArray& digest) {
    return QMessageAuthenticationCode::hash(password.toUtf8() + salt, digest, QCryptographicHash::Sha256)
        .left(8)
        .toHex();
}

constexpr QLatin1StringView kKeptDigestVersion("pbkdf2-sha256-1");

} // namespace

QString CacheUtil::passwordDigest(const QString& password) {
    DigestMemo& memo = DigestMemo::current();
    if (auto it = memo.digests.constFind(password); it != memo.digests.cend())
        return *it;
    ++memo.derivations;
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), installationSalt(memo.saltPath), kPasswordIterations, 32);
    const QString digest = QString::fromLatin1(key.toHex());
    memo.keep(password, digest);
    return digest;
}

QString CacheUtil::keptPasswordDigest(const QString& password) {
    DigestMemo& memo = DigestMemo::current();
    const auto it = memo.digests.constFind(password);
    if (it == memo.digests.cend())
        return {};
    const QByteArray salt = installationSalt(memo.saltPath);
    const QByteArray digest = QByteArray::fromHex(it->toLatin1());
    return QStringList{QString(kKeptDigestVersion), QString::fromLatin1(salt.toHex()), *it,
                       QString::fromLatin1(digestCheck(password, salt, digest))}
        .join(u':');
}

bool CacheUtil::adoptPasswordDigest(const QString& password, const QString& kept) {
    const QStringList parts = kept.split(u':');
    if (parts.size() != 4 || parts[0] != kKeptDigestVersion || password.isEmpty())
        return false;
    DigestMemo& memo = DigestMemo::current();
    const QByteArray salt = installationSalt(memo.saltPath);
    const QByteArray digest = QByteArray::fromHex(parts[2].toLatin1());
    if (parts[1] != QLatin1StringView(salt.toHex()) || digest.size() != 32 ||
        parts[2] != QLatin1StringView(digest.toHex()) ||
        parts[3] != QLatin1StringView(digestCheck(password, salt, digest)))
        return false;
    memo.keep(password, parts[2]);
    return true;
}

int CacheUtil::passwordDerivations() { return DigestMemo::current().derivations; }

} // namespace client
