#pragma once

#include <QString>

#include <optional>

namespace app {

// The failure of a validation: a code word of the kind of failure and the message to show.
struct ValidationFailure {
    QString code;
    QString message;
    bool operator==(const ValidationFailure&) const = default;
};

// A form validator: a form binds one to an input's text and shows the message of the first
// failure (in a ValidationLabel or on the input). Whitespace alone counts as no value.
class Validator {
public:
    virtual ~Validator() = default;
    bool required = true;
    // None when the value passes.
    virtual std::optional<ValidationFailure> validate(const QString& value) const = 0;

protected:
    static bool isMissing(const QString& value) { return value.trimmed().isEmpty(); }
};

// Required text with optional length limits.
class StringValidator : public Validator {
public:
    static inline const QString REQUIRED = QStringLiteral("requiredField");
    static inline const QString TOO_SHORT = QStringLiteral("tooShort");
    static inline const QString TOO_LONG = QStringLiteral("tooLong");

    int minLength = -1; // no limit below 0
    int maxLength = -1;
    QString tooShortError = QStringLiteral("This text is shorter than the minimum allowed length.");
    QString tooLongError = QStringLiteral("This text is longer than the maximum allowed length.");

    std::optional<ValidationFailure> validate(const QString& value) const override;

protected:
    virtual QString requiredFieldError() const = 0;
};

// An e-mail address: one at sign, a user name before it, a domain with periods in the right places,
// or an IP address in brackets.
class EmailValidator : public Validator {
public:
    enum class Failure {
        Required,
        InvalidChar,
        InvalidDomain,
        InvalidIpDomain,
        InvalidPeriods,
        MissingAt,
        MissingPeriod,
        MissingUsername,
        TooManyAt,
    };
    static QString code(Failure failure);

    std::optional<ValidationFailure> validate(const QString& value) const override;
    // The kind of failure of an address, none when it is valid (required or not).
    static std::optional<Failure> check(const QString& address);

protected:
    virtual QString message(Failure failure) const = 0;
};

// The text validator of the forms; its message for a missing value comes from the text bundles.
class LocalizedStringValidator : public StringValidator {
protected:
    QString requiredFieldError() const override;
};

// The e-mail validator of the forms, every message from the text bundles.
class LocalizedEmailValidator : public EmailValidator {
protected:
    QString message(Failure failure) const override;
};

} // namespace app
