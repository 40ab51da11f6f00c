#pragma once

#include <QString>
#include <QStringView>

// The character rules every piece of outgoing mail shares: what counts as a line break or other
// control character, what may stand unquoted in an address or a name, what a host name is.
// Addresses, the message text and the SMTP exchange all ask here, so a text one of them accepts
// cannot be refused or, worse, read differently by another.
namespace MailText {

// C0 controls (CR, LF, tab, ...), DEL, NEL and the Unicode line and paragraph separators: each
// could end a header line or an SMTP command in some reader.
bool isControl(QChar c);
enum class Tabs
{
    AreControls,
    AreSpaces, // typed between the words of a name, where they are harmless
};
bool hasControl(QStringView text, Tabs tabs = Tabs::AreControls);
// Every control character as a space, a CRLF pair as one: the text as one line.
QString singleLine(QStringView text);

// RFC 5322 atext: what an address's local part and an unquoted name may be made of.
bool isAtext(QChar c);
// Plain printable ASCII that no reader would take for an encoded-word.
bool isPlainAscii(QStringView text);

// The host in the form it travels in: an international name in its xn-- form. Empty when it
// has no such form.
QString asciiHost(const QString& host);
// A DNS name of letters, digits, hyphens (and the underscores some machine names carry).
bool isHostName(QStringView host);
// The domain of an address: a host name of at least two labels, letters, digits and hyphens
// only, whose top-level label is not a number ("ann@192.168.1.5" is a typo, not an address).
bool isMailDomain(QStringView domain);

} // namespace MailText
