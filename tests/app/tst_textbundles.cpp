/*
 * Compares the text bundles of three languages with each other, with a list of required keys and
 * with the keys the C++ sources name. readBundle gives the tests a map from key to text, while
 * keysUsedIn gets its keys by stripping comments from source text and running two regular
 * expressions over the rest. The source scan reads the src tree, found from this test's own path,
 * so the sources must be present when the test runs. Missing keys are collected before a check
 * fails, so one run names them all for a language.
 */
#include "app/utils/Locale.h"
#include "app/utils/LocaleManager.h"

#include <QtTest>

#include <QDirIterator>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace app;

namespace {

const QStringList kLanguages{"pl", "en", "es"};

// An unopenable file and invalid UTF-8 both give an empty bundle, so a caller sees missing keys,
// not a read error. bundlesAreBuiltIn repeats the reading step by step to tell the two causes
// apart.
LocaleManager::Bundle readBundle(const QString& language) {
    QFile file(Locale::bundlePath(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    // The decoding happens while its result is converted to the QString above, so hasError() has
    // to be asked after that line.
    return decoder.hasError() ? LocaleManager::Bundle{} : LocaleManager::parseBundle(text);
}

// Removes comments, keeping string and character literals (a "//" inside a URL is no comment).
QString stripComments(const QString& source) {
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            // Stops on the newline itself, which the for loop then steps over; that is why a
            // newline is added by hand below.
            while (i < source.size() && source[i] != u'\n')
                ++i;
            out += u'\n';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? source.size() : end + 1;
            // The space keeps the tokens on both sides apart, as a compiler does.
            out += u' ';
        } else if (c == u'"' || c == u'\'') {
            out += c;
            // Only the quote character that opened the literal closes it, so an apostrophe inside
            // a string is ordinary text.
            for (++i; i < source.size() && source[i] != c; ++i) {
                out += source[i];
                // The character after a backslash is copied along with it, so an escaped quote
                // does not end the literal.
                if (source[i] == u'\\' && i + 1 < source.size())
                    out += source[++i];
            }
            if (i < source.size())
                out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// The text keys a source names: literal keys of Locale::getString and textKey, and for each
// literal group of I18NUtils::getSuffix its singular and general keys.
QSet<QString> keysUsedIn(const QString& source) {
    // A literal, bare or in QStringLiteral / u"": group 1.
    const QString literal = QStringLiteral("\\s*\\(\\s*(?:QStringLiteral\\s*\\(\\s*|u8?)?\"([^\"\\\\]+)\"");
    // A key held in a variable or containing a backslash does not match, so this scan reports
    // nothing for such calls.
    static const QRegularExpression literalKey(QStringLiteral("(?:Locale::getString|textKey)") + literal);
    static const QRegularExpression suffixGroup(QStringLiteral("I18NUtils::getSuffix") + literal);
    const QString code = stripComments(source);
    QSet<QString> keys;
    for (const auto& m : literalKey.globalMatch(code))
        keys.insert(m.captured(1));
    // A group is a prefix, not a key: getSuffix("flash", n) adds flash1 and flashn.
    for (const auto& m : suffixGroup.globalMatch(code)) {
        keys.insert(m.captured(1) + u'1');
        keys.insert(m.captured(1) + u'n');
    }
    return keys;
}

// From tests/app two steps up lead to the directory that holds both tests and src.
QString sourceRoot() {
    return QDir(QFileInfo(QStringLiteral(__FILE__)).absolutePath()).absoluteFilePath("../../src");
}

} // namespace

class TestTextBundles : public QObject {
    Q_OBJECT
private slots:
    void bundlesAreBuiltIn_data() {
        QTest::addColumn<QString>("language");
        for (const QString& l : kLanguages)
            QTest::newRow(qPrintable(l)) << l;
    }
    void bundlesAreBuiltIn() {
        QFETCH(QString, language);
        QFile file(Locale::bundlePath(language));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // Reads the file directly because readBundle would turn a failure into an empty bundle,
        // and the key loop below would then pass with nothing to check.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(file.readAll());
        QVERIFY(!decoder.hasError());
        QVERIFY(!text.startsWith(QChar(0xfeff)));
        for (const QString& key : LocaleManager::parseBundle(text).keys())
            QVERIFY2(!key.startsWith(u'#') && !key.isEmpty(), qPrintable(key)); // headings hold no "="
    }

    void requiredKeysInEveryBundle_data() { bundlesAreBuiltIn_data(); }
    void requiredKeysInEveryBundle() {
        QFETCH(QString, language);
        QFile list(QFINDTESTDATA("data/required_keys.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QStringList required;
        for (const QString& line : QString::fromUtf8(list.readAll()).split(u'\n')) {
            const QString key = line.trimmed();
            if (!key.isEmpty() && !key.startsWith(u'#'))
                required << key;
        }
        // Pins the length of the list, so a truncated or empty file cannot pass. Adding or
        // removing a required key means changing this number too.
        QCOMPARE(required.size(), 198);
        const auto bundle = readBundle(language);
        QStringList missing;
        for (const QString& key : required)
            if (!bundle.contains(key))
                missing << key;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    }

    // A key missing from one bundle would silently show another language's text.
    void everyBundleHoldsTheSameKeys() {
        const auto pl = readBundle("pl");
        // Without this check, bundles that all failed to load would have equal, empty key sets and
        // pass.
        QVERIFY(!pl.isEmpty());
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("es")}) {
            const auto other = readBundle(language);
            QSet<QString> onlyPl(pl.keyBegin(), pl.keyEnd());
            QSet<QString> onlyOther(other.keyBegin(), other.keyEnd());
            // Taken before either set is reduced. With {a, b} against {b, c} the common part is
            // {b}, which leaves a as Polish only and c as the other language's only.
            const QSet<QString> common = onlyPl & onlyOther;
            onlyPl -= common;
            onlyOther -= common;
            QVERIFY2(onlyPl.isEmpty(), qPrintable(language + ": " + QStringList(onlyPl.values()).join(u' ')));
            QVERIFY2(onlyOther.isEmpty(), qPrintable(language + ": " + QStringList(onlyOther.values()).join(u' ')));
        }
    }

    void keysUsedInTheCodeAreInEveryBundle() {
        const QString root = sourceRoot();
        // A wrong root would yield no files, hence no used keys, and the test would pass without
        // checking anything.
        QVERIFY2(QFileInfo(root + "/app").isDir(), qPrintable(root));
        QSet<QString> used;
        QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            used += keysUsedIn(QString::fromUtf8(file.readAll()));
        }
        for (const QString& language : kLanguages) {
            const auto bundle = readBundle(language);
            QStringList missing;
            for (const QString& key : used)
                if (!bundle.contains(key))
                    missing << key;
            // QSet has no fixed order; sorting keeps the failure message the same from run to run.
            missing.sort();
            QVERIFY2(missing.isEmpty(), qPrintable(language + " lacks: " + missing.join(u' ')));
        }
    }

    void keyScanFindsTheThreeForms() {
        const QString source = QStringLiteral(
            "auto a = Locale::getString(\"plain\");\n"
            "auto b = Locale::getString(QStringLiteral(\"wrapped\"), {name});\n"
            "static constexpr auto LABEL = textKey(\"constant\");\n"
            "auto c = I18NUtils::getSuffix(\"flash\", n);\n"
            "auto d = manager().getString(\"quarn\", key); // the bundle name is no key\n"
            "auto url = \"http://x\"; auto e = Locale::getString(\"after_url\");\n"
            "// Locale::getString(\"commented_out\")\n"
            "/* textKey(\"in_block\") */\n");
        // The quarn line is absent because the pattern asks for Locale::getString, and after_url
        // is present because the slashes in the URL before it were not taken for a comment.
        const QSet<QString> expected{"plain", "wrapped", "constant", "flash1", "flashn", "after_url"};
        QCOMPARE(keysUsedIn(source), expected);
    }

    void pluralKeysOutsidePolishAreEmpty_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("es") << "es";
    }
    void pluralKeysOutsidePolishAreEmpty() {
        QFETCH(QString, language);
        static const QRegularExpression numbered(QStringLiteral("^(flash|set)(\\d+)$"));
        const auto bundle = readBundle(language);
        int count = 0;
        for (auto it = bundle.cbegin(); it != bundle.cend(); ++it) {
            const auto m = numbered.match(it.key());
            // The singular forms flash1 and set1 are in use in these languages, so they are
            // skipped; flash2, for instance, must be there with an empty text.
            if (!m.hasMatch() || m.captured(2) == "1")
                continue;
            ++count;
            QVERIFY2(it.value().isEmpty(), qPrintable(it.key()));
        }
        // The loop passes when nothing matches, so the count proves that the empty keys exist.
        QCOMPARE(count, 54);
    }

    void textsFitTheirUse_data() { bundlesAreBuiltIn_data(); }
    void textsFitTheirUse() {
        QFETCH(QString, language);
        static const QRegularExpression numbered(QStringLiteral("^(flash|set)\\d+$"));
        const auto b = readBundle(language);
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            if (language == "pl" || !numbered.match(it.key()).hasMatch())
                QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        // The menu tells its rows apart by their texts.
        const QStringList menu{b["my_account"], b["settings"], b["report"], b["log_out"]};
        // Equal texts collapse in the set, so two identical rows would give 3.
        QCOMPARE(QSet<QString>(menu.begin(), menu.end()).size(), 4);
        // The row renderer spots the powered-by row by its text.
        QVERIFY(b["powered"].startsWith("powered"));
        for (const char* key : {"my_account", "powered", "copy", "learn_mode"})
            QVERIFY2(b[key].contains("{0}"), key);
        QVERIFY(b["set_details"].contains("{1}") && b["set_details"].contains("{2}"));
        QVERIFY(b["progress"].contains("{0}") && b["progress"].contains("{1}") &&
                b["progress"].contains("{2}"));
    }
};

QTEST_GUILESS_MAIN(TestTextBundles)
#include "tst_textbundles.moc"
