/*
 * Turns address text as typed into MailAddress values or a MailProblem naming the entry at fault.
 * Text with a control character is refused first; splitEntries then cuts the rest at separators
 * that lie outside quotes and angle brackets. parseEntry looks for the first unquoted "<" in each
 * entry, checks the address with normalizedAddress and the name before it with displayName. parse
 * skips blank entries and stops at the first bad one, while parseSingle accepts exactly one
 * non-blank entry.
 */
#include "mail/AddressList.h"

#include "mail/MailText.h"

namespace {

MailProblem notAnAddress(const QString& text)
{
    return {MailProblem::Kind::NotAnAddress, text};
}

// Splits at commas and semicolons that are neither inside a quoted name nor inside <...>.
QStringList splitEntries(const QString& text)
{
    QStringList entries;
    QString current;
    bool inQuotes = false;
    // A backslash escapes the next character only inside quotes; outside them it is an ordinary
    // character.
    bool escaped = false;
    int angleDepth = 0;
    for (const QChar c : text) {
        if (inQuotes) {
            if (escaped)
                escaped = false;
            else if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inQuotes = false;
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u'<') {
            ++angleDepth;
        } else if (c == u'>') {
            // A stray ">" never drives the depth below zero, so it cannot shield a later
            // separator.
            if (angleDepth > 0)
                --angleDepth;
        } else if ((c == u',' || c == u';') && angleDepth == 0) {
            entries << current;
            current.clear();
            // The separator itself is dropped, not appended to either entry.
            continue;
        }
        current += c;
    }
    entries << current;
    return entries;
}

// The display name before "<": plain words and quoted strings, unquoted and unescaped.
std::optional<QString> displayName(const QString& text)
{
    QString name;
    bool inQuotes = false;
    bool escaped = false;
    for (const QChar c : text) {
        if (escaped) {
            name += c;
            escaped = false;
        } else if (inQuotes) {
            if (c == u'\\')
                escaped = true;
            else if (c == u'"')
                inQuotes = false;
            else
                name += c;
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == u'<' || c == u'>') {
            // An angle bracket outside quotes in the name part means the entry is malformed.
            return std::nullopt;
        } else {
            name += c;
        }
    }
    // An unclosed quote or a trailing backslash makes the name invalid.
    if (inQuotes || escaped)
        return std::nullopt;
    // Runs of whitespace collapse, so `  Ann   Smith ` becomes "Ann Smith"; quoted text keeps its
    // content without the quotes.
    return name.simplified();
}

bool isValidLocalPart(const QString& local)
{
    // At most 64 characters, with no dot at either end and no two dots in a row.
    if (local.isEmpty() || local.size() > 64 || local.startsWith(u'.') || local.endsWith(u'.') ||
        local.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : local) {
        if (c != u'.' && !MailText::isAtext(c))
            return false;
    }
    return true;
}

MailResult<MailAddress> parseEntry(const QString& entry)
{
    const QString text = entry.trimmed();
    qsizetype open = -1;
    bool inQuotes = false;
    bool escaped = false;
    // The loop ends at the first "<" outside quotes; a "<" inside a quoted name does not count.
    for (qsizetype i = 0; i < text.size() && open < 0; ++i) {
        const QChar c = text.at(i);
        if (escaped)
            escaped = false;
        else if (inQuotes && c == u'\\')
            escaped = true;
        else if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && c == u'<')
            open = i;
    }

    // Without an opening bracket, the whole entry must be a bare address and the name stays empty.
    if (open < 0) {
        const QString address = AddressList::normalizedAddress(text);
        if (address.isEmpty())
            return notAnAddress((text));
        return MailAddress{QString(), address};
    }

    // Nothing may follow the closing bracket: "Ann <ann@example.com> bob@example.com" is two
    // addresses missing a separator, not one.
    const qsizetype close = text.indexOf(u'>', open + 1);
    // This also fails when there is no ">" at all: indexOf gives -1, which never equals the last
    // index here.
    if (close != text.size() - 1)
        return notAnAddress((text));
    const QString inner = text.mid(open + 1, close - open - 1).trimmed();
    const QString address = AddressList::normalizedAddress(inner);
    if (address.isEmpty())
        return notAnAddress((inner.isEmpty() ? text : inner));
    const std::optional<QString> name = displayName(text.left(open));
    if (!name)
        return notAnAddress((text));
    return MailAddress{*name, address};
}

} // namespace

QString AddressList::normalizedAddress(const QString& address)
{
    if (address.isEmpty() || address.size() > 254)
        return QString();
    const qsizetype at = address.lastIndexOf(u'@');
    // A position of zero means an empty local part; the last position means an empty domain.
    if (at <= 0 || at == address.size() - 1)
        return QString();
    const QString local = address.left(at);
    if (!isValidLocalPart(local))
        return QString();
    // A domain like müller.de travels as xn--mller-kva.de; the local part has no such form
    // without SMTPUTF8, which is why it must stay ASCII.
    const QString domain = MailText::asciiHost(address.mid(at + 1));
    if (!MailText::isMailDomain(domain))
        return QString();
    const QString result = local + QLatin1Char('@') + domain;
    // The length is checked again because the ASCII form of a domain can be longer than what was
    // typed.
    return result.size() <= 254 ? result : QString();
}

MailResult<QList<MailAddress>> AddressList::parse(const QString& text)
{
    // A line break would let typed text start a new header or SMTP command further down, so
    // any control character makes the whole list invalid rather than being quietly dropped.
    if (MailText::hasControl(text, MailText::Tabs::AreSpaces))
        return MailProblem{MailProblem::Kind::ControlCharacter};
    QList<MailAddress> addresses;
    for (const QString& entry : splitEntries(text)) {
        if (entry.trimmed().isEmpty())
            continue; // "ann@example.com; " and doubled separators are harmless
        MailResult<MailAddress> address = parseEntry(entry);
        // The first entry that fails ends the whole parse with its problem.
        if (!address)
            return address.problem();
        addresses << std::move(address).value();
    }
    if (addresses.isEmpty())
        return MailProblem{MailProblem::Kind::NoRecipient};
    return addresses;
}

MailResult<MailAddress> AddressList::parseSingle(const QString& text)
{
    if (MailText::hasControl(text, MailText::Tabs::AreSpaces))
        return MailProblem{MailProblem::Kind::ControlCharacter};
    QStringList entries = splitEntries(text);
    entries.removeIf([](const QString& entry) { return entry.trimmed().isEmpty(); });
    if (entries.isEmpty())
        return MailProblem{MailProblem::Kind::NoAddress};
    if (entries.size() > 1)
        return MailProblem{MailProblem::Kind::NotOneAddress, text.trimmed()};
    return parseEntry(entries.first());
}
