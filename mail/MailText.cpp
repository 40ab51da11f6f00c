/*
 * Checks characters and host names for outgoing mail. hasHostShape splits a name at dots and
 * requires every label to be ASCII letters, digits and inner hyphens, at most 63 long, with the
 * whole name at most 253. isHostName also allows underscores. isMailDomain allows no underscores,
 * needs a dot and refuses an all-digit top label.
 */
#include "mail/MailText.h"

#include <QUrl>
#include <algorithm>

namespace MailText {

namespace {

constexpr qsizetype kMaxHostName = 253;
constexpr qsizetype kMaxLabel = 63;

bool isAscii(QChar c)
{
    return c.unicode() < 0x80;
}

// An empty label fails, so "a..b", a leading dot and a trailing dot all make the host fail;
// "mail-1" passes, "-mail" does not.
bool isLabel(QStringView label, bool allowUnderscore)
{
    if (label.isEmpty() || label.size() > kMaxLabel || label.startsWith(u'-') ||
        label.endsWith(u'-'))
        return false;
    return std::all_of(label.begin(), label.end(), [&](QChar c) {
        return isAscii(c) && (c.isLetterOrNumber() || c == u'-' || (allowUnderscore && c == u'_'));
    });
}

bool hasHostShape(QStringView host, bool allowUnderscore)
{
    if (host.isEmpty() || host.size() > kMaxHostName)
        return false;
    const auto labels = host.split(u'.');
    return std::all_of(labels.begin(), labels.end(),
                       [&](QStringView label) { return isLabel(label, allowUnderscore); });
}

} // namespace

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool hasControl(QStringView text, Tabs tabs)
{
    return std::any_of(text.begin(), text.end(), [tabs](QChar c) {
        return isControl(c) && !(c == u'\t' && tabs == Tabs::AreSpaces);
    });
}

QString singleLine(QStringView text)
{
    QString line;
    line.reserve(text.size());
    // Only CR directly followed by LF is merged: "a\r\nb" becomes "a b", but "a\n\rb" becomes "a
    // b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i; // CRLF is one line break, so one space
        line += isControl(text.at(i)) ? QChar(u' ') : text.at(i);
    }
    return line;
}

bool isAtext(QChar c)
{
    return isAscii(c) && (c.isLetterOrNumber() || QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c));
}

bool isPlainAscii(QStringView text)
{
    const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    // Plain text that happens to look like an encoded-word would be decoded by the reader.
    return printable && !text.contains(u"=?");
}

QString asciiHost(const QString& host)
{
    // ASCII input is returned unchanged and unchecked; anything else goes through IDNA, and an
    // empty result fails later host-name checks.
    if (std::all_of(host.begin(), host.end(), isAscii))
        return host;
    return QString::fromLatin1(QUrl::toAce(host));
}

bool isHostName(QStringView host)
{
    return hasHostShape(host, true);
}

bool isMailDomain(QStringView domain)
{
    if (!hasHostShape(domain, false) || !domain.contains(u'.'))
        return false;
    const QStringView top = domain.mid(domain.lastIndexOf(u'.') + 1);
    return !std::all_of(top.begin(), top.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace MailText
