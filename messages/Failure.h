#pragma once

#include "core/Result.h"

#include <QString>
#include <stdexcept>
#include <utility>

// Inside an event handler the GUI turns a failed result into this exception; the handler guard
// catches it and shows its text in an error box. Core code never throws it.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Unwraps a result in GUI code, raising its message as a Failure when it has none.
template <typename T> T valueOrThrow(Result<T> result)
{
    if (!result.ok())
        throw Failure(result.message());
    return std::move(result).value();
}

inline void throwIfFailed(const Outcome& outcome)
{
    if (!outcome.ok())
        throw Failure(outcome.message());
}
