#include "app/comps/validator/Validators.h"
#include "app/utils/Locale.h"

#include <QtTest>

using namespace app;

namespace {
// Sets the languages up and waits until every bundle is in.
bool useLanguage(const QString& language) {
    Locale::reset();
    Locale::setPreferredLanguagesOverride(QStringList{language});
    Locale::initialize();
    QDeadlineTimer deadline(5000);
    while (Locale::manager().isLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !Locale::manager().isLoading();
}
} // namespace

class TestValidators : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(useLanguage("en-GB")); }
    void cleanupTestCase() {
        Locale::reset();
        Locale::setPreferredLanguagesOverride(std::nullopt);
    }

    void emailAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("key"); // "" for a valid address
        QTest::newRow("plain") << "ala@example.com" << "";
        QTest::newRow("sub-domain and plus") << "ala.kot+news@mail.example.co.uk" << "";
        QTest::newRow("national letters") << "żółw@przykład.pl" << "";
        QTest::newRow("ip in brackets") << "ala@[192.168.0.1]" << "";
        QTest::newRow("surrounding spaces") << "  ala@example.com " << "";
        QTest::newRow("empty") << "" << "validation_required";
        QTest::newRow("spaces only") << "   " << "validation_required";
        QTest::newRow("no at sign") << "ala.example.com" << "validation_missing_at";
        QTest::newRow("two at signs") << "ala@kot@example.com" << "validation_to_many_at";
        QTest::newRow("nothing before the at") << "@example.com" << "validation_missing_username";
        QTest::newRow("space inside") << "ala ma@example.com" << "validation_invalid_char";
        QTest::newRow("comma in domain") << "ala@example,com" << "validation_invalid_char";
        QTest::newRow("domain without period") << "ala@localhost" << "validation_missing_period";
        QTest::newRow("nothing after the at") << "ala@" << "validation_missing_period";
        QTest::newRow("double period") << "ala@example..com" << "validation_periods";
        QTest::newRow("leading period") << "ala@.example.com" << "validation_periods";
        QTest::newRow("trailing period") << "ala@example.com." << "validation_periods";
        QTest::newRow("period ends the user") << "ala.@example.com" << "validation_periods";
        QTest::newRow("bad ip in brackets") << "ala@[300.1.1.1]" << "validation_ip_domain";
        QTest::newRow("unclosed bracket") << "ala@[10.0.0.1" << "validation_ip_domain";
        QTest::newRow("bare bad ip") << "ala@1.2.3" << "validation_ip_domain";
        QTest::newRow("one-letter top level") << "ala@example.c" << "validation_domain";
        QTest::newRow("hyphen at a label's end") << "ala@example-.com" << "validation_domain";
    }
    void emailAddresses() {
        QFETCH(QString, address);
        QFETCH(QString, key);
        LocalizedEmailValidator validator;
        const auto failure = validator.validate(address);
        if (key.isEmpty()) {
            QVERIFY2(!failure, qPrintable(failure ? failure->code : QString()));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->message, Locale::getString(key));
        QVERIFY(!failure->message.isEmpty());
    }

    void optionalAddressMayBeEmpty() {
        LocalizedEmailValidator validator;
        validator.required = false;
        QVERIFY(!validator.validate(""));
        QVERIFY(validator.validate("ala"));
    }

    void requiredText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("code");
        QTest::newRow("given") << "ala" << -1 << -1 << "";
        QTest::newRow("empty") << "" << -1 << -1 << StringValidator::REQUIRED;
        QTest::newRow("blank") << " \t" << -1 << -1 << StringValidator::REQUIRED;
        QTest::newRow("too short") << "al" << 3 << -1 << StringValidator::TOO_SHORT;
        QTest::newRow("too long") << "alicja" << -1 << 5 << StringValidator::TOO_LONG;
        QTest::newRow("at the limits") << "alice" << 5 << 5 << "";
    }
    void requiredText() {
        QFETCH(QString, text);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(QString, code);
        LocalizedStringValidator validator;
        validator.minLength = minLength;
        validator.maxLength = maxLength;
        const auto failure = validator.validate(text);
        QCOMPARE(failure ? failure->code : QString(), code);
        if (code == StringValidator::REQUIRED)
            QCOMPARE(failure->message, Locale::getString("validation_required"));
    }

    void messagesFollowTheLanguage() {
        LocalizedStringValidator text;
        LocalizedEmailValidator email;
        const QString english = text.validate("")->message;
        QCOMPARE(english, QStringLiteral("This field is required."));
        QCOMPARE(email.validate("")->message, english);
        QVERIFY(useLanguage("pl-PL"));
        const QString polish = text.validate("")->message;
        QVERIFY(!polish.isEmpty());
        QVERIFY(polish != english);
        QCOMPARE(email.validate("ala")->message, Locale::getString("validation_missing_at"));
    }
};

QTEST_GUILESS_MAIN(TestValidators)
#include "tst_validators.moc"
