#pragma once

#include "core/Result.h"
#include "text/DatabaseTexts.h"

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

// Unwraps a result in GUI code, raising why it has none, in the desk's words, as a Failure.
template <typename T> T valueOrThrow(Result<T> result)
{
    if (!result.ok())
        throw Failure(DatabaseTexts::told(result));
    return std::move(result).value();
}

inline void throwIfFailed(const Outcome& outcome)
{
    if (!outcome.ok())
        throw Failure(DatabaseTexts::told(outcome));
}
