/*
 * Checks form text and turns the first broken rule into a code word and a message. The base
 * classes hold the rules and leave the wording to virtual methods, which the localized subclasses
 * at the end answer from the text bundles. For e-mail, validate() settles a missing value itself
 * and hands the rest to check(), whose order of tests decides which failure a user sees when
 * several apply. Nothing is kept between calls.
 */
#include "app/comps/validator/Validators.h"

#include "app/utils/Locale.h"

#include <QStringList>

namespace app {

std::optional<ValidationFailure> StringValidator::validate(const QString& value) const {
    // A missing value ends here, before the limits: an optional field left blank passes even with
    // a minLength of 5.
    if (isMissing(value))
        return required ? std::optional(ValidationFailure{REQUIRED, requiredFieldError()}) : std::nullopt;
    // The limits count the value as typed, outer spaces included: " ab " has size 4 and passes a
    // minLength of 3.
    if (minLength >= 0 && value.size() < minLength)
        return ValidationFailure{TOO_SHORT, tooShortError};
    if (maxLength >= 0 && value.size() > maxLength)
        return ValidationFailure{TOO_LONG, tooLongError};
    return std::nullopt;
}

QString EmailValidator::code(Failure failure) {
    switch (failure) {
    case Failure::Required: return QStringLiteral("requiredField");
    case Failure::InvalidChar: return QStringLiteral("invalidChar");
    case Failure::InvalidDomain: return QStringLiteral("invalidDomain");
    case Failure::InvalidIpDomain: return QStringLiteral("invalidIPDomain");
    case Failure::InvalidPeriods: return QStringLiteral("invalidPeriodsInDomain");
    case Failure::MissingAt: return QStringLiteral("missingAtSign");
    case Failure::MissingPeriod: return QStringLiteral("missingPeriodInDomain");
    case Failure::MissingUsername: return QStringLiteral("missingUsername");
    case Failure::TooManyAt: return QStringLiteral("tooManyAtSigns");
    }
    return {};
}

namespace {

bool localCharAllowed(QChar c) {
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~.");
    return c.isLetterOrNumber() || specials.contains(c);
}

bool domainCharAllowed(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'.'; }

// Exactly four periods-separated numbers from 0 to 255, each of one to three characters. toInt()
// would take "+1" as 1, so the first character must be a digit as well.
bool isIpAddress(const QString& text) {
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || n < 0 || n > 255 || !part.front().isDigit())
            return false;
    }
    return true;
}

// True for digits and periods only, which includes an empty text; check() calls it only with texts
// it knows to be non-empty.
bool looksNumeric(const QString& domain) {
    for (QChar c : domain)
        if (!c.isDigit() && c != u'.')
            return false;
    return true;
}

} // namespace

std::optional<EmailValidator::Failure> EmailValidator::check(const QString& address) {
    const QString text = address.trimmed();
    const qsizetype ats = text.count(u'@');
    if (ats == 0)
        return Failure::MissingAt;
    if (ats > 1)
        return Failure::TooManyAt;
    const qsizetype at = text.indexOf(u'@');
    const QString user = text.left(at);
    const QString domain = text.mid(at + 1);
    if (user.isEmpty())
        return Failure::MissingUsername;
    for (QChar c : user)
        if (!localCharAllowed(c))
            return Failure::InvalidChar;
    if (domain.startsWith(u'[')) {
        if (!domain.endsWith(u']') || !isIpAddress(domain.mid(1, domain.size() - 2)))
            return Failure::InvalidIpDomain;
        return std::nullopt;
    }
    for (QChar c : domain)
        if (!domainCharAllowed(c))
            return Failure::InvalidChar;
    // An empty domain, as in "ann@", passes the character loop and is reported here.
    if (!domain.contains(u'.'))
        return Failure::MissingPeriod;
    // Beyond this point no label between two periods is empty, which the label tests below count
    // on.
    if (domain.startsWith(u'.') || domain.endsWith(u'.') || domain.contains(QStringLiteral("..")) ||
        user.startsWith(u'.') || user.endsWith(u'.') || user.contains(QStringLiteral("..")))
        return Failure::InvalidPeriods;
    if (looksNumeric(domain))
        return isIpAddress(domain) ? std::nullopt : std::optional(Failure::InvalidIpDomain);
    const QStringList labels = domain.split(u'.');
    for (const QString& label : labels)
        if (label.startsWith(u'-') || label.endsWith(u'-'))
            return Failure::InvalidDomain;
    const QString top = labels.last();
    // The last label needs two characters and a non-digit: "example.c" and "example.4x" differ in
    // that the first is too short and the second passes, while "example.42" fails.
    if (top.size() < 2 || looksNumeric(top))
        return Failure::InvalidDomain;
    return std::nullopt;
}

std::optional<ValidationFailure> EmailValidator::validate(const QString& value) const {
    if (isMissing(value)) {
        if (!required)
            return std::nullopt;
        return ValidationFailure{code(Failure::Required), message(Failure::Required)};
    }
    // check() trims the text itself, so spaces around an otherwise valid address do no harm.
    if (auto failure = check(value))
        return ValidationFailure{code(*failure), message(*failure)};
    return std::nullopt;
}

QString LocalizedStringValidator::requiredFieldError() const {
    return Locale::getString(QStringLiteral("validation_required"));
}

QString LocalizedEmailValidator::message(Failure failure) const {
    switch (failure) {
    case Failure::Required: return Locale::getString(QStringLiteral("validation_required"));
    case Failure::InvalidChar: return Locale::getString(QStringLiteral("validation_invalid_char"));
    case Failure::InvalidDomain: return Locale::getString(QStringLiteral("validation_domain"));
    case Failure::InvalidIpDomain: return Locale::getString(QStringLiteral("validation_ip_domain"));
    case Failure::InvalidPeriods: return Locale::getString(QStringLiteral("validation_periods"));
    case Failure::MissingAt: return Locale::getString(QStringLiteral("validation_missing_at"));
    case Failure::MissingPeriod: return Locale::getString(QStringLiteral("validation_missing_period"));
    case Failure::MissingUsername: return Locale::getString(QStringLiteral("validation_missing_username"));
    case Failure::TooManyAt: return Locale::getString(QStringLiteral("validation_to_many_at"));
    }
    return {};
}

} // namespace app
