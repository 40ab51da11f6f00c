#pragma once

#include <QString>
#include <optional>
#include <utility>

// Why what was typed or set up for mail cannot be used, found before anything is sent, as a
// value: text/MailTexts words it for the desk.
struct MailProblem
{
    enum class Kind
    {
        NotAnAddress,        // `subject`: the entry as typed
        ControlCharacter,    // a line break or another control character among the addresses
        NoRecipient,         // nothing but separators
        NoAddress,           // one address was asked for, none given
        NotOneAddress,       // `subject`: one address was asked for, this holds more
        NoServer,            // no outgoing mail server is set up
        InvalidServer,       // `subject`: the server as set up
        EncryptionConflict,  // `subject`: the server's smtp:// or smtps:// against Security
        PasswordUnencrypted, // Security None while a password is kept
        CaFileNotAFile,      // `subject`: the file named in Mail/CaFile
        CaFileTooLarge,      // `subject`
        CaFileUnreadable,    // `subject`
        CaFileNoCertificate, // `subject`
    };
    Kind kind;
    QString subject = {};
};

// A value, or the problem that there is none.
template <typename T> class MailResult
{
public:
    MailResult(T value) : m_value(std::move(value)) {}
    MailResult(MailProblem problem) : m_problem(std::move(problem)) {}

    bool ok() const { return !m_problem.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return m_value; }
    T&& value() && { return std::move(m_value); }
    // Only when not ok().
    const MailProblem& problem() const { return *m_problem; }

private:
    T m_value{};
    std::optional<MailProblem> m_problem;
};
