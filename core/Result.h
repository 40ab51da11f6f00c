#pragma once

#include <QString>
#include <optional>
#include <utility>

// Below the GUI, failures travel as values: an Outcome (did it work, and if not, why) or a
// Result<T> (a value, or the reason there is none). The message is written for the person at
// the desk: it says what failed and what to check, and never carries a secret.
class Outcome
{
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(QString message) { return Outcome(std::move(message)); }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    QString message() const { return m_error.value_or(QString()); }

private:
    Outcome() = default;
    explicit Outcome(QString message) : m_error(std::move(message)) {}

    std::optional<QString> m_error;
};

template <typename T> class Result
{
public:
    static Result success(T value) { return Result(std::move(value), QString(), true); }
    static Result failure(QString message) { return Result(T(), std::move(message), false); }
    static Result failure(const Outcome& outcome) { return failure(outcome.message()); }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const T& value() const& { return m_value; }
    T&& value() && { return std::move(m_value); }
    QString message() const { return m_message; }
    Outcome outcome() const { return m_ok ? Outcome::success() : Outcome::failure(m_message); }

private:
    Result(T value, QString message, bool ok)
        : m_value(std::move(value)), m_message(std::move(message)), m_ok(ok)
    {}

    T m_value;
    QString m_message;
    bool m_ok;
};
