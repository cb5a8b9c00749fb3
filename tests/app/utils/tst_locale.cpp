/*
 * Checks how texts are looked up along a chain of languages, how "key=text" bundles are parsed,
 * and how they are loaded one at a time from the event loop. Some tests feed small handmade
 * bundles to a LocaleManager of their own; the others go through the process-wide Locale and read
 * the application's real texts. Those set the preferred languages before they first use Locale,
 * because the chain is built from them. init() pins the offered languages and cleanup() undoes all
 * of it, so no test depends on the one before.
 */
#include "app/globals/BrandProperties.h"
#include "app/utils/Locale.h"
#include "app/utils/LocaleManager.h"

#include <QtTest>

using namespace app;

namespace {

using Source = LocaleManager::BundleSource;

// The default name is the bundle name that the lookups below ask for.
Source bundle(const QString& locale, const QByteArray& data, const QString& name = "quarn") {
    return {locale, name, data};
}

// One event-loop pass fires only the timers that were due when it began, so a bundle queued on a
// fresh 1 ms timer during a pass waits for a later pass.
bool runPassesUntil(const std::function<bool()>& done, int maxMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before each pass, so one that already holds returns without running
    // the event loop. The 2 ms sleep lets a 1 ms timer fall due, and stopping after single passes
    // lets a test see the state between two bundles.
    while (!done()) {
        if (clock.elapsed() > maxMs)
            return false;
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    return true;
}

QStringList sortedEntries(const LocaleManager::Bundle& b) {
    QStringList out;
    for (auto it = b.cbegin(); it != b.cend(); ++it)
        out << it.key() + u'|' + it.value();
    // Sorting makes the comparison independent of the order in which the bundle is iterated.
    out.sort();
    return out;
}

} // namespace

class TestLocale : public QObject {
    Q_OBJECT
private slots:
    // The texts read below are those of Polish, English and Spanish in this order, whatever the
    // build's edition offers.
    void init() { Locale::setOfferedLanguagesOverride(QStringList{"pl", "en", "es"}); }
    void cleanup() {
        Locale::reset();
        Locale::setPreferredLanguagesOverride(std::nullopt);
        Locale::setOfferedLanguagesOverride(std::nullopt);
    }

    // Without an override the edition's languages are offered, in their order.
    void editionLanguagesOffered() {
        Locale::setOfferedLanguagesOverride(std::nullopt);
        // An empty list prefers no language, so nothing moves to the front and the chain equals
        // the offered list.
        Locale::setPreferredLanguagesOverride(QStringList{});
        QCOMPARE(Locale::manager().localeChain(), BrandProperties::LANGUAGES);
    }

    // Only the part of the first preferred language before the first "-" counts, and it must match
    // exactly. A match moves to the front while the rest keep their order: "es-MX" turns pl, en,
    // es into es, pl, en. Without a match the offered order stays.
    void localeChain_data() {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QStringList>("chain");
        const QStringList polishFirst{"pl", "en", "es"};
        QTest::newRow("en-US") << QStringList{"en-US"} << QStringList{"en", "pl", "es"};
        QTest::newRow("en-GB") << QStringList{"en-GB"} << QStringList{"en", "pl", "es"};
        QTest::newRow("es-MX") << QStringList{"es-MX"} << QStringList{"es", "pl", "en"};
        QTest::newRow("pl-PL") << QStringList{"pl-PL"} << polishFirst;
        QTest::newRow("no region") << QStringList{"es"} << QStringList{"es", "pl", "en"};
        QTest::newRow("de-DE") << QStringList{"de-DE"} << polishFirst;
        QTest::newRow("pt-BR") << QStringList{"pt-BR"} << polishFirst;
        QTest::newRow("case-sensitive") << QStringList{"EN-US"} << polishFirst;
        QTest::newRow("script subtag") << QStringList{"es-Latn-MX"} << QStringList{"es", "pl", "en"};
        QTest::newRow("only the first counts") << QStringList{"de-DE", "en-US"} << polishFirst;
        QTest::newRow("none reported") << QStringList{} << polishFirst;
    }
    void localeChain() {
        QFETCH(QStringList, preferred);
        QFETCH(QStringList, chain);
        // The same row is checked twice: on the chain builder alone, then through Locale, which
        // shows that the override reaches it.
        QCOMPARE(LocaleManager::buildLocaleChain({"pl", "en", "es"}, preferred), chain);

        Locale::setPreferredLanguagesOverride(preferred);
        QCOMPARE(Locale::manager().localeChain(), chain);
    }

    void parseBundle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries"); // "key|text", sorted
        QTest::newRow("trimmed") << "setn= ji" << QStringList{"setn|ji"};
        QTest::newRow("second = stays in the text") << "a=b=c" << QStringList{"a|b=c"};
        // The heading goes only because it has no "=". There is no comment syntax, as the "#k = v"
        // row shows.
        QTest::newRow("lines without = dropped")
            << "# heading\n\njust words\nk=v\n   \n" << QStringList{"k|v"};
        QTest::newRow("# line with = is an entry") << "#k = v" << QStringList{"#k|v"};
        QTest::newRow("CR line ends") << "a=1\r\nb = 2 \r\n" << QStringList{"a|1", "b|2"};
        QTest::newRow("tabs and form feeds")
            << "\t key \f=\t text with  inner  blanks \f" << QStringList{"key|text with  inner  blanks"};
        // Trimming takes off blanks, tabs, form feeds and CR, but a no-break space at either end
        // of a text survives.
        QTest::newRow("no-break space is text") << QString::fromUtf8("k=\u00a0v\u00a0")
                                                << QStringList{QString::fromUtf8("k|\u00a0v\u00a0")};
        // The bundle text holds single backslashes, doubled here for C++. No escape is decoded,
        // and a backslash at the end does not continue the line.
        QTest::newRow("backslashes kept") << "path=C:\\dir\\n\\t\\u0041 \\"
                                          << QStringList{"path|C:\\dir\\n\\t\\u0041 \\"};
        QTest::newRow("later duplicate wins") << "k=1\nk=2\nk = 3" << QStringList{"k|3"};
        QTest::newRow("empty text") << "k=\nj = " << QStringList{"j|", "k|"};
        QTest::newRow("case-sensitive keys")
            << "Choose=Choose!\nchoose=choose!" << QStringList{"Choose|Choose!", "choose|choose!"};
        QTest::newRow("non-ASCII text") << QString::fromUtf8("k=Zażółć gęślą jaźń")
                                        << QStringList{QString::fromUtf8("k|Zażółć gęślą jaźń")};
    }
    void parseBundle() {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QCOMPARE(sortedEntries(LocaleManager::parseBundle(text)), entries);
    }

    void lookupFollowsTheChain() {
        LocaleManager m;
        // Spanish is in the chain but gets no bundle, so a lookup has to step over a language that
        // is not loaded.
        m.setLocaleChain({"en", "pl", "es"});
        m.addRequiredBundles({bundle("pl", "only_pl=Polski\nboth=pl\nempty_en=pl\nChoose=Wybierz!"),
                              bundle("en", "both=en\nempty_en=\nchoose=choose")},
                             {});
        QVERIFY(runPassesUntil([&] { return !m.isLoading(); }));
        QCOMPARE(m.getString("quarn", "both"), "en");
        QCOMPARE(m.getString("quarn", "only_pl"), "Polski");
        QCOMPARE(m.getString("quarn", "empty_en"), ""); // found empty in the first language: stop
        QCOMPARE(m.getString("quarn", "missing"), "");
        // Keys differ by case: "Choose" exists only in Polish and is found there, although English
        // has "choose".
        QCOMPARE(m.getString("quarn", "Choose"), "Wybierz!");
        QCOMPARE(m.getString("quarn", "choose"), "choose");
        QCOMPARE(m.getString("other", "both"), "");
    }

    void reparsingReplacesTheBundle() {
        LocaleManager m;
        m.setLocaleChain({"pl"});
        m.addRequiredBundles({bundle("pl", "a=1\nb=2")}, {});
        // The queue is empty at each call, so both bundles are parsed at once and no event-loop
        // pass is needed. The second replaces the first as a whole: "b" is gone, not merged.
        m.addRequiredBundles({bundle("pl", "a=3")}, {});
        QCOMPARE(m.getString("quarn", "a"), "3");
        QCOMPARE(m.getString("quarn", "b"), "");
    }

    void invalidUtf8FailsAndKeepsTheOldBundle() {
        LocaleManager m;
        m.setLocaleChain({"pl"});
        m.addRequiredBundles({bundle("pl", "a=1")}, {});
        QList<bool> results;
        // The bytes FF and FE never occur in UTF-8. The callback has already run, once and with
        // false, by the time the call returns.
        m.addRequiredBundles({bundle("pl", "a=\xff\xfe broken")}, [&](bool ok) { results << ok; });
        QCOMPARE(results, QList<bool>{false});
        QCOMPARE(m.getString("quarn", "a"), "1");
    }

    void laterRequestsGoToTheFront() {
        LocaleManager m;
        m.setLocaleChain({"pl"});
        QStringList done;
        // After A is parsed the queue is B; the next request makes it C, B. The second request
        // therefore completes first, and B, parsed last, supplies the final text. A callback runs
        // once for its whole request, not for each bundle.
        m.addRequiredBundles({bundle("pl", "k=A"), bundle("pl", "k=B")}, [&](bool ok) {
            QVERIFY(ok);
            done << "first";
        });
        QCOMPARE(m.getString("quarn", "k"), "A"); // parsed at once, B waits for a tick
        m.addRequiredBundles({bundle("pl", "k=C")}, [&](bool ok) {
            QVERIFY(ok);
            done << "second";
        });
        QCOMPARE(m.getString("quarn", "k"), "A"); // the queue was busy: C waits too
        QVERIFY(runPassesUntil([&] { return !m.isLoading(); }));
        QCOMPARE(done, (QStringList{"second", "first"}));
        QCOMPARE(m.getString("quarn", "k"), "B"); // C went ahead of B
    }

    void oneBundlePerTick() {
        Locale::setPreferredLanguagesOverride(QStringList{"en-US"});
        Locale::initialize();
        int completions = 0;
        // Adding the listener after initialize() is early enough, since the event comes only with
        // the last bundle.
        auto handle = Locale::dispatcher().addEventListener(
            Locale::CREATION_COMPLETE, [&](platform::Event&) { ++completions; });

        LocaleManager& m = Locale::manager();
        QCOMPARE(m.localeChain(), (QStringList{"en", "pl", "es"}));
        // Polish is parsed during initialize() even though English leads the chain, so there is
        // text to show from the start.
        QVERIFY(m.hasBundle("pl", Locale::BUNDLE_NAME));
        QVERIFY(!m.hasBundle("en", Locale::BUNDLE_NAME));
        QCOMPARE(Locale::getString("ok"), "ok"); // Polish until English is in
        Locale::initialize();                    // a second call queues nothing more

        // The passes stop as soon as English is in, which makes the absence of Spanish on the next
        // line meaningful.
        QVERIFY(runPassesUntil([&] { return m.hasBundle("en", Locale::BUNDLE_NAME); }));
        QVERIFY(!m.hasBundle("es", Locale::BUNDLE_NAME));
        QCOMPARE(completions, 0);
        QCOMPARE(Locale::getString("ok"), "OK");

        QVERIFY(runPassesUntil([&] { return m.hasBundle("es", Locale::BUNDLE_NAME); }));
        QCOMPARE(completions, 1);
        // The extra wait would expose a second completion event, for instance one caused by the
        // repeated initialize() above.
        QTest::qWait(20);
        QCOMPARE(completions, 1);
        QVERIFY(!m.isLoading());
    }

    void firstUseSetsUp() {
        Locale::setPreferredLanguagesOverride(QStringList{"es-ES"});
        QCOMPARE(Locale::getString("cancel"), "anuluj"); // Polish is parsed during the first use
        QVERIFY(runPassesUntil([] { return !Locale::manager().isLoading(); }));
        QCOMPARE(Locale::getString("cancel"), "anular");
        QCOMPARE(Locale::getString("no such key"), "");
    }

    void deviceLanguageNotOffered() {
        Locale::setPreferredLanguagesOverride(QStringList{"pt-BR"});
        // Waiting for all bundles shows that Polish stays in front once English and Spanish are
        // loaded too.
        QVERIFY(runPassesUntil([] { return !Locale::manager().isLoading(); }));
        QCOMPARE(Locale::getString("log_out"), "Wyloguj");
    }

    void placeholdersFilled() {
        Locale::setPreferredLanguagesOverride(QStringList{"en"});
        QVERIFY(runPassesUntil([] { return !Locale::manager().isLoading(); }));
        QCOMPARE(Locale::getString("my_account", {"ann"}), "Learn (ann)");
        QCOMPARE(Locale::getString("powered", {"Mirabo"}), "powered by Mirabo");
        QCOMPARE(Locale::getString("my_account", {"{0}"}), "Learn ({0})"); // a name is not re-read
        // A placeholder without an argument stays in the text as it is instead of becoming empty.
        QCOMPARE(Locale::getString("my_account", {}), "Learn ({0})");
    }
};

// The guiless main still creates a QCoreApplication, whose event loop the queued bundles need.
QTEST_GUILESS_MAIN(TestLocale)
#include "tst_locale.moc"
