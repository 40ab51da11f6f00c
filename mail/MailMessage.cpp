#include "mail/MailMessage.h"

#include "mail/MailText.h"

#include <QUuid>
#include <algorithm>

namespace {

// RFC 5322 asks for header lines of at most 78 characters; RFC 2047 for encoded-words of at
// most 75. Quoted-printable lines may carry 76, of which the soft break "=" takes one.
constexpr qsizetype kMaxHeaderLine = 78;
constexpr qsizetype kMaxEncodedWord = 75;
constexpr qsizetype kMaxQpLine = 76;

const QByteArray kCrlf = QByteArrayLiteral("\r\n");
const QByteArray kSoftBreak = QByteArrayLiteral("=\r\n");

// An ASCII name made only of words needs no quotes.
bool isAtomText(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u' ' || MailText::isAtext(c); });
}

// Joins the tokens with single spaces and folds (CRLF before the space) where the next token
// would make the line too long; unfolding gives back exactly the joined text. The first token
// always stays beside the field name.
QByteArray fold(const QByteArray& name, const QList<QByteArray>& tokens)
{
    QByteArray field = name + ':';
    qsizetype lineLength = field.size();
    bool first = true;
    for (const QByteArray& token : tokens) {
        if (!first && lineLength + 1 + token.size() > kMaxHeaderLine) {
            field += kCrlf;
            lineLength = 0;
        }
        field += ' ' + token;
        lineLength += 1 + token.size();
        first = false;
    }
    return field + kCrlf;
}

// The words of a text for fold(): a run of several spaces stays in front of the word that
// follows it, so a fold can only come before a word, and no folded line is only spaces (which
// RFC 5322 forbids). fold() joins with one space, so unfolding gives back the text.
QList<QByteArray> wordsWithTheirSpaces(const QByteArray& text)
{
    QList<QByteArray> words;
    QByteArray spaces;
    for (const QByteArray& word : text.split(' ')) {
        if (word.isEmpty() && !words.isEmpty()) {
            spaces += ' ';
            continue;
        }
        words << spaces + word;
        spaces.clear();
    }
    return words;
}

// RFC 2047 "B" encoded-words, each holding whole characters: a character split across two
// words would decode to garbage in some readers.
QList<QByteArray> encodedWords(const QString& text, qsizetype firstMaxLength)
{
    static const QByteArray prefix = QByteArrayLiteral("=?UTF-8?B?");
    static const QByteArray suffix = QByteArrayLiteral("?=");
    const qsizetype overhead = prefix.size() + suffix.size();
    QList<QByteArray> words;
    QByteArray chunk;
    const auto capacity = [&] {
        const qsizetype maxLength = words.isEmpty() ? firstMaxLength : kMaxEncodedWord;
        return (maxLength - overhead) / 4 * 3;
    };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype units =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ? 2
                : 1;
        const QByteArray bytes = text.mid(i, units).toUtf8();
        i += units;
        if (!chunk.isEmpty() && chunk.size() + bytes.size() > capacity()) {
            words << prefix + chunk.toBase64() + suffix;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words << prefix + chunk.toBase64() + suffix;
    return words;
}

// The longest plain word that fits on the first line beside the field name.
qsizetype maxPlainWord(const QByteArray& name)
{
    return kMaxHeaderLine - name.size() - 2;
}

QList<QByteArray> displayNameTokens(const QString& name, const QByteArray& fieldName)
{
    if (name.isEmpty())
        return {};
    if (MailText::isPlainAscii(name)) {
        QString phrase = name;
        if (!isAtomText(name)) {
            phrase.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            phrase = QLatin1Char('"') + phrase + QLatin1Char('"');
        }
        const QList<QByteArray> words = phrase.toLatin1().split(' ');
        bool fits = true;
        for (const QByteArray& word : words)
            fits = fits && word.size() <= maxPlainWord(fieldName);
        if (fits)
            return words;
    }
    return encodedWords(name, maxPlainWord(fieldName));
}

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

MailMessage::MailMessage() : m_date(QDateTime::currentDateTime()) {}

void MailMessage::setFrom(const MailAddress& from)
{
    m_from = from;
}

void MailMessage::setTo(const QList<MailAddress>& to)
{
    m_to = to;
}

void MailMessage::setSubject(const QString& subject)
{
    m_subject = MailText::singleLine(subject).trimmed();
}

void MailMessage::setBody(const QString& text)
{
    m_body = text;
}

void MailMessage::setDate(const QDateTime& date)
{
    m_date = date;
}

void MailMessage::setMessageId(const QString& id)
{
    m_messageId = id;
}

QByteArray MailMessage::dateField(const QDateTime& date)
{
    // Fixed English names: the format is part of the protocol, not of the user's language.
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = date.date();
    const QTime time = date.time();
    const int offsetMinutes = date.offsetFromUtc() / 60;
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return QByteArray("Date: ") + days[day.dayOfWeek() - 1] + ", " + twoDigits(day.day()) + ' ' +
           months[day.month() - 1] + ' ' + QByteArray::number(day.year()) + ' ' +
           twoDigits(time.hour()) + ':' + twoDigits(time.minute()) + ':' +
           twoDigits(time.second()) + ' ' + (offsetMinutes < 0 ? '-' : '+') +
           twoDigits(offset / 60) + twoDigits(offset % 60) + kCrlf;
}

QString MailMessage::newMessageId(const QString& senderAddress)
{
    const qsizetype at = senderAddress.lastIndexOf(u'@');
    const QString domain = at >= 0 && at + 1 < senderAddress.size()
                               ? senderAddress.mid(at + 1)
                               : QStringLiteral("frontwise.invalid");
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128)) + QLatin1Char('@') +
           domain;
}

QByteArray MailMessage::unstructuredField(const QByteArray& name, const QString& text)
{
    const QString value = MailText::singleLine(text).trimmed();
    if (MailText::isPlainAscii(value)) {
        const QList<QByteArray> words = wordsWithTheirSpaces(value.toLatin1());
        bool fits = true;
        for (const QByteArray& word : words)
            fits = fits && word.size() <= maxPlainWord(name);
        if (fits)
            return fold(name, words);
    }
    return fold(name, encodedWords(value, maxPlainWord(name)));
}

QByteArray MailMessage::addressField(const QByteArray& name, const QList<MailAddress>& addresses)
{
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const MailAddress& address = addresses.at(i);
        QList<QByteArray> parts = displayNameTokens(address.name, name);
        const QByteArray bare = address.address.toLatin1();
        parts << (parts.isEmpty() ? bare : QByteArray('<' + bare + '>'));
        if (i + 1 < addresses.size())
            parts.last() += ',';
        tokens << parts;
    }
    return fold(name, tokens);
}

QByteArray MailMessage::quotedPrintable(const QString& text)
{
    // CRLF, CR and LF each end a line: typed text may carry any of them, the wire wants CRLF.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'\r' && text.at(i) != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    const bool endsWithLineBreak = start == text.size();
    if (!endsWithLineBreak)
        lines << text.mid(start);

    static const char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QByteArray bytes = lines.at(n).toUtf8();
        QByteArray line;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bytes.at(i));
            const bool last = i + 1 == bytes.size();
            // Whitespace at the end of a line is encoded because transports strip it; "From "
            // at the start of a line because mailbox files would turn it into ">From ".
            const bool literal = (byte >= 33 && byte <= 126 && byte != '=') ||
                                 ((byte == ' ' || byte == '\t') && !last);
            const bool mboxFrom = i == 0 && bytes.startsWith("From ");
            QByteArray unit;
            if (literal && !mboxFrom)
                unit = QByteArray(1, char(byte));
            else
                unit = QByteArray("=") + hex[byte >> 4] + hex[byte & 0x0f];
            if (line.size() + unit.size() > kMaxQpLine - 1) {
                encoded += line + kSoftBreak;
                line.clear();
            }
            line += unit;
        }
        encoded += line;
        // Without a line break at the end of the text, the last line ends in a soft break: it
        // still ends in CRLF on the wire, yet decodes to exactly what was typed.
        const bool hardBreak = n + 1 < lines.size() || endsWithLineBreak;
        encoded += hardBreak ? kCrlf : kSoftBreak;
    }
    return encoded;
}

QByteArray MailMessage::toBytes() const
{
    QByteArray data = dateField(m_date);
    data += addressField("From", {m_from});
    data += addressField("To", m_to);
    if (!m_subject.isEmpty())
        data += unstructuredField("Subject", m_subject);
    const QString id = m_messageId.isEmpty() ? newMessageId(m_from.address) : m_messageId;
    data += "Message-ID: <" + id.toLatin1() + '>' + kCrlf;
    data += "MIME-Version: 1.0" + kCrlf;
    data += "Content-Type: text/plain; charset=UTF-8" + kCrlf;
    data += "Content-Transfer-Encoding: quoted-printable" + kCrlf;
    data += kCrlf;
    data += quotedPrintable(m_body);
    return data;
}
