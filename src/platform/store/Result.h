#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace platform {

// The outcome of an operation that can fail: a value, or a readable error text. Result<> (void)
// carries only success or the error.
class ResultBase {
public:
    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Empty on success.
    const QString& error() const { return m_error; }

protected:
    ResultBase(bool ok, QString error) : m_ok(ok), m_error(std::move(error)) {}

private:
    bool m_ok;
    QString m_error;
};

template <typename T = void>
class [[nodiscard]] Result : public ResultBase {
public:
    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(QString error) { return Result(std::move(error), Failed{}); }

    // Only on success.
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }

    T valueOr(T fallback) const& { return m_value ? *m_value : std::move(fallback); }

private:
    struct Failed {};
    explicit Result(T value) : ResultBase(true, {}), m_value(std::move(value)) {}
    Result(QString error, Failed) : ResultBase(false, std::move(error)) {}

    std::optional<T> m_value;
};

template <>
class [[nodiscard]] Result<void> : public ResultBase {
public:
    static Result success() { return Result(true, {}); }
    static Result failure(QString error) { return Result(false, std::move(error)); }

private:
    using ResultBase::ResultBase;
};

} // namespace platform
