/*
 * Checks which word ending goes with a count in Polish, English and Spanish, and that a sentence
 * built from those endings reads correctly. The texts come from the process-wide Locale, which
 * useLanguage() switches and then waits for, so the table-driven tests see fully loaded bundles. A
 * test that resets Locale by itself has to clear the remembered language too, or a later
 * useLanguage() could skip a reload it needs.
 */
#include "app/utils/I18NUtils.h"
#include "app/utils/Locale.h"

#include <QtTest>

using namespace app;

class TestI18NUtils : public QObject {
    Q_OBJECT

    QString m_language;

    void useLanguage(const QString& language) {
        // The 36 suffix rows are grouped by language, so this check cuts them to three reloads.
        // The strings are compared as given: "pl" after "pl-PL" loads again.
        if (language == m_language)
            return;
        m_language = language;
        Locale::reset();
        Locale::setPreferredLanguagesOverride(QStringList{language});
        QTRY_VERIFY(!Locale::manager().isLoading());
    }

private slots:
    void cleanupTestCase() {
        Locale::reset();
        Locale::setPreferredLanguagesOverride(std::nullopt);
    }

    void suffix_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("flash");
        QTest::addColumn<QString>("set");
        // Index 0 holds the ending for "flash" and index 1 the one for "set".
        struct Row {
            qint64 count;
            const char* pl[2];
            const char* en[2];
            const char* es[2];
        };
        // 101 and 201 take the general plural, like 21 does (1 fiszka, 21 fiszek, 101 fiszek).
        const Row rows[] = {
            {0, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {1, {"ka", "ja"}, {"d", "t"}, {"a", "n"}},
            {2, {"ki", "je"}, {"ds", "ts"}, {"as", "nes"}},
            {5, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {12, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {21, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {22, {"ki", "je"}, {"ds", "ts"}, {"as", "nes"}},
            {101, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {111, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {112, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
            {122, {"ki", "je"}, {"ds", "ts"}, {"as", "nes"}},
            {201, {"ek", "ji"}, {"ds", "ts"}, {"as", "nes"}},
        };
        // In Polish only 1 itself is singular. 22 ends in 2 and takes "ki", but 112 ends in 12 and
        // takes "ek", as 12 does.
        for (const Row& r : rows)
            QTest::addRow("pl %lld", r.count) << "pl-PL" << r.count << r.pl[0] << r.pl[1];
        // English and Spanish only tell 1 from everything else, so 0 takes the plural.
        for (const Row& r : rows)
            QTest::addRow("en %lld", r.count) << "en-US" << r.count << r.en[0] << r.en[1];
        for (const Row& r : rows)
            QTest::addRow("es %lld", r.count) << "es-ES" << r.count << r.es[0] << r.es[1];
    }
    void suffix() {
        QFETCH(QString, language);
        QFETCH(qint64, count);
        QFETCH(QString, flash);
        QFETCH(QString, set);
        useLanguage(language);
        QCOMPARE(I18NUtils::getSuffix("flash", count), flash);
        QCOMPARE(I18NUtils::getSuffix("set", count), set);
    }

    void suffixBeforeOtherBundlesAreIn() {
        m_language.clear();
        Locale::reset();
        Locale::setPreferredLanguagesOverride(QStringList{"en-US"});
        Locale::initialize();
        // English leads the chain but is still queued, so the lookup falls through to Polish,
        // where 3 takes "ki".
        QCOMPARE(I18NUtils::getSuffix("flash", 3), "ki"); // only Polish is parsed yet
        QTRY_VERIFY(!Locale::manager().isLoading());
        QCOMPARE(I18NUtils::getSuffix("flash", 3), "ds");
    }

    void unknownGroupGivesNoEnding() {
        useLanguage("pl");
        // Both the singular and a plural count are tried, since they lead to different endings in
        // a known group.
        QCOMPARE(I18NUtils::getSuffix("nogroup", 1), "");
        QCOMPARE(I18NUtils::getSuffix("nogroup", 7), "");
    }

    void countsLine_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("lessons");
        QTest::addColumn<int>("flashcards");
        QTest::addColumn<QString>("line");
        // An ending includes the last letters of the stem: "se" with "t" or "ts" gives set or
        // sets, and "fisz" with "ek" gives fiszek.
        QTest::newRow("en 1 1") << "en" << 1 << 1 << "1 set, 1 flashcard";
        QTest::newRow("en 3 12") << "en" << 3 << 12 << "3 sets, 12 flashcards";
        QTest::newRow("pl 1 1") << "pl" << 1 << 1 << "1 lekcja, 1 fiszka";
        QTest::newRow("pl 3 24") << "pl" << 3 << 24 << "3 lekcje, 24 fiszki";
        QTest::newRow("pl 5 101") << "pl" << 5 << 101 << "5 lekcji, 101 fiszek";
        QTest::newRow("pl 22 112") << "pl" << 22 << 112 << "22 lekcje, 112 fiszek";
    }
    void countsLine() {
        QFETCH(QString, language);
        QFETCH(int, lessons);
        QFETCH(int, flashcards);
        QFETCH(QString, line);
        useLanguage(language);
        QCOMPARE(Locale::getString("flash_no",
                                   {QString::number(lessons), I18NUtils::getSuffix("set", lessons),
                                    QString::number(flashcards),
                                    I18NUtils::getSuffix("flash", flashcards)}),
                 line);
    }
};

QTEST_GUILESS_MAIN(TestI18NUtils)
#include "tst_i18nutils.moc"
