#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

// Where a failure lies, so that the advice given with it can fit: what the person at the desk
// can do about a wrong setting differs from what helps after a passing fault.
enum class FailureKind
{
    Unspecified,
    SettingsFile, // the settings file is there but cannot be read
    Settings,     // a setting is wrong, or what it names cannot be reached or used
    Installation, // part of the program or a driver is missing on this computer
    Transient,    // busy, timed out or cut off: trying again later may work
};

// Below the GUI, failures travel as values: an Outcome (did it work, and if not, why) or a
// Result<T> (a value, or the reason there is none). Why is either a reason (a value of the
// layer that failed, with the facts its words need), which the words layer, text/, says for the
// person at the desk, or a message already in words; neither ever carries a secret.
class Outcome
{
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(QString message, FailureKind kind = FailureKind::Unspecified)
    {
        return Outcome(std::move(message), kind);
    }
    // A failure stated as a value (e.g. a TableFailure): no words of its own.
    template <typename Reason>
    static Outcome because(const Reason& reason, FailureKind kind = FailureKind::Unspecified)
    {
        Outcome failed(QString(), kind);
        failed.m_reason = QVariant::fromValue(reason);
        return failed;
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    // Empty when ok().
    QString message() const { return m_error.value_or(QString()); }
    FailureKind kind() const { return m_kind; }
    // The failure as a value, for text/ to word; null for a failure already in words.
    const QVariant& reason() const { return m_reason; }
    // The words of the software that failed (a driver's own message), kept apart from the
    // message for whoever wants them: empty when there are none.
    QString details() const { return m_details; }
    Outcome withDetails(QString details) const
    {
        Outcome copy = *this;
        copy.m_details = std::move(details);
        return copy;
    }
    Outcome withReason(QVariant reason) const
    {
        Outcome copy = *this;
        copy.m_reason = std::move(reason);
        return copy;
    }

private:
    Outcome() = default;
    Outcome(QString message, FailureKind kind) : m_error(std::move(message)), m_kind(kind) {}

    std::optional<QString> m_error;
    FailureKind m_kind = FailureKind::Unspecified;
    QString m_details;
    QVariant m_reason;
};

template <typename T> class Result
{
public:
    static Result success(T value) { return Result(std::move(value), QString(), true); }
    static Result failure(QString message, FailureKind kind = FailureKind::Unspecified)
    {
        return Result(T(), std::move(message), false, kind);
    }
    static Result failure(const Outcome& outcome)
    {
        Result failed = failure(outcome.message(), outcome.kind());
        failed.m_details = outcome.details();
        failed.m_reason = outcome.reason();
        return failed;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const T& value() const& { return m_value; }
    T&& value() && { return std::move(m_value); }
    QString message() const { return m_message; }
    FailureKind kind() const { return m_kind; }
    Outcome outcome() const
    {
        return m_ok ? Outcome::success()
                    : Outcome::failure(m_message, m_kind)
                          .withDetails(m_details)
                          .withReason(m_reason);
    }

private:
    Result(T value, QString message, bool ok, FailureKind kind = FailureKind::Unspecified)
        : m_value(std::move(value)), m_message(std::move(message)), m_ok(ok), m_kind(kind)
    {}

    T m_value;
    QString m_message;
    bool m_ok;
    FailureKind m_kind;
    QString m_details;
    QVariant m_reason;
};
