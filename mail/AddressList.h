#pragma once

#include "mail/MailProblem.h"

#include <QList>
#include <QString>

// One mailbox: the address the mail goes to and, optionally, the name shown with it.
struct MailAddress
{
    QString name;    // display name as typed, unquoted and unescaped; may be empty
    QString address; // local@domain, plain ASCII (an international domain in its xn-- form)

    bool operator==(const MailAddress&) const = default;
};

// Reads addresses the way people type them at the desk:
//   Ann Smith <ann@example.com>; bob@example.com, "Lee, K" <k@example.org>
// Commas and semicolons both separate; empty entries between separators are ignored. Anything
// that is not clearly an address fails naming the offending entry, because a typo here would
// otherwise surface much later as a bounce nobody at the desk sees.
class AddressList
{
public:
    static MailResult<QList<MailAddress>> parse(const QString& text);
    // Exactly one address, with or without a display name (the practice's own address).
    static MailResult<MailAddress> parseSingle(const QString& text);
    // An address without display name or brackets; returns it in the form it is sent in (the
    // domain converted to its ASCII form), or an empty string when it is not valid.
    static QString normalizedAddress(const QString& address);
};
