/*
 * Parses an INI settings file into lines that keep their exact text, each tagged as a section
 * header, an entry or other, with the case-folded section it falls in and, for entries, its folded
 * key. Lookups turn a "section/name" key into folded parts through splitKey() and search with
 * lastEntry(), so case is ignored and the last duplicate wins; value() then decodes what follows
 * '='. setValue() rewrites only the value part of an existing entry, or inserts a new line after
 * the section's last header or entry. toBytes() joins the texts back, so untouched lines,
 * comments, the leading mark and the final line ending are written as read.
 */
#include "settings/IniFile.h"

#include "settings/SettingsFileFailure.h"

#include <QStringDecoder>

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool isControl(QChar c)
{
    // Tab is allowed as is; any other character below 0x20 makes a key part bad or forces a quoted
    // value with an octal escape.
    return c.unicode() < 0x20 && c != QLatin1Char('\t');
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // Above every base used, so a non-digit ends the loop in digits().
    return 99;
}

// Reads up to `maximum` digits of the given base from text at i, advancing i past them.
char16_t digits(const QString& text, qsizetype& i, int base, int maximum)
{
    char16_t code = 0;
    // Stops at the first non-digit, the end of the text or after `maximum` digits; no digits gives
    // 0.
    for (int n = 0; n < maximum && i < text.size() && digitValue(text.at(i)) < base; ++n, ++i)
        code = char16_t(code * base + digitValue(text.at(i)));
    return code;
}

// A value that starts with a double quote: the INI escapes apply up to the closing quote, and
// whatever follows that quote is a comment.
QString unquoted(const QString& raw)
{
    QString value;
    // Starts past the opening quote; with no closing quote the rest of the line is the value.
    qsizetype i = 1;
    while (i < raw.size()) {
        const QChar c = raw.at(i++);
        if (c == QLatin1Char('"'))
            break;
        // A backslash as the last character is kept as a plain backslash.
        if (c != QLatin1Char('\\') || i >= raw.size()) {
            value += c;
            continue;
        }
        const QChar e = raw.at(i++);
        switch (e.unicode()) {
        case 'a':
            value += QLatin1Char('\a');
            break;
        case 'b':
            value += QLatin1Char('\b');
            break;
        case 'f':
            value += QLatin1Char('\f');
            break;
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'v':
            value += QLatin1Char('\v');
            break;
        case 'x':
            // Up to four hex digits; with none a null character is added.
            value += QChar(digits(raw, i, 16, 4));
            break;
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
            // Steps back so digits() reads this digit too: "\101" takes three octal digits, "\08"
            // only the 0.
            --i;
            value += QChar(digits(raw, i, 8, 3));
            break;
        default:
            value += e; // \\ \" \' \? and anything unknown stand for themselves
        }
    }
    return value;
}

QString entryValue(const QString& line)
{
    const QString trimmed = line.trimmed();
    // The first '=' splits, so an '=' in the value stays in it; spaces at either end survive only
    // inside quotes.
    const QString raw = trimmed.mid(trimmed.indexOf(QLatin1Char('=')) + 1).trimmed();
    return raw.startsWith(QLatin1Char('"')) ? unquoted(raw) : raw;
}

} // namespace

namespace {

Result<IniFile> notText(SettingsFileFailure::Why why)
{
    return Result<IniFile>::failure(
        Outcome::because(SettingsFileFailure{why}, FailureKind::SettingsFile));
}

} // namespace

Result<IniFile> IniFile::parse(const QByteArray& bytes)
{
    IniFile file;
    QByteArrayView body(bytes);
    // Stripped before any check and remembered, so toBytes() writes it back.
    if (body.startsWith(kByteOrderMark)) {
        file.m_byteOrderMark = true;
        body = body.sliced(kByteOrderMark.size());
    }
    if (body.contains('\0'))
        return notText(SettingsFileFailure::Why::NulBytes);
    // A second byte-order mark stays in the text, so that saving writes it back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    // Invalid UTF-8 fails the parse instead of being replaced.
    if (decoder.hasError())
        return notText(SettingsFileFailure::Why::NotUtf8);
    // No lines: toBytes() gives back only the mark, if there was one.
    if (text.isEmpty())
        return Result<IniFile>::success(file);

    file.m_endsWithLineEnd = text.endsWith(QLatin1Char('\n'));
    // Chopped so split() yields no empty last line: "a=1\n" is one line and saves back with its
    // '\n'.
    if (file.m_endsWithLineEnd)
        text.chop(1);
    QString section;
    bool first = true;
    for (const QString& lineText : text.split(QLatin1Char('\n'))) {
        // Only the first line sets the ending for new lines; each line keeps its own '\r' in its
        // text, as only '\n' is split on.
        if (first && lineText.endsWith(QLatin1Char('\r')))
            file.m_lineEnd = QStringLiteral("\r\n");
        first = false;
        Line line = parseLine(lineText, section);
        // The next line parses in the section this one leaves, so entries belong to the last
        // header above them.
        section = line.section;
        file.m_lines << std::move(line);
    }
    return Result<IniFile>::success(file);
}

IniFile::Line IniFile::parseLine(const QString& text, const QString& section)
{
    // Starts as Other in the current section, so comments, blank and unreadable lines keep their
    // text and stay with their section.
    Line line{text, Kind::Other, section, {}};
    // A stray byte-order mark is no part of what the line says.
    QString trimmed = text.trimmed();
    while (trimmed.startsWith(QChar(0xFEFF)))
        trimmed = trimmed.sliced(1).trimmed();
    if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
        return line;
    if (trimmed.startsWith(QLatin1Char('['))) {
        // Whatever follows ']' is a comment; a header missing its ']' still opens its section,
        // so the keys below it can never be taken for the previous section's.
        const qsizetype end = trimmed.indexOf(QLatin1Char(']'));
        line.kind = Kind::Section;
        // mid(1, -1) takes the rest: "[Net" and "[ Net ] x" both open section "net".
        line.section = trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed().toCaseFolded();
        return line;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    const QString key = trimmed.left(equals).trimmed();
    // A line with no '=' or nothing before it stays Other, never an entry.
    if (equals <= 0 || key.isEmpty())
        return line;
    line.kind = Kind::Entry;
    line.key = key.toCaseFolded();
    return line;
}

QByteArray IniFile::toBytes() const
{
    QStringList texts;
    texts.reserve(m_lines.size());
    for (const Line& line : m_lines)
        texts << line.text;
    QByteArray bytes = m_byteOrderMark ? kByteOrderMark : QByteArray();
    // Joined with '\n' alone; a Windows file's '\r' is already in each line's text.
    bytes += texts.join(QLatin1Char('\n')).toUtf8();
    if (m_endsWithLineEnd && !m_lines.isEmpty())
        bytes += '\n';
    return bytes;
}

std::optional<std::pair<QString, QString>> IniFile::splitKey(const QString& key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    // The first '/' splits, so "a/b/c" is section "a", name "b/c"; a leading slash or none is
    // refused.
    if (slash <= 0)
        return std::nullopt;
    const QString section = key.left(slash);
    const QString name = key.mid(slash + 1);
    const auto badName = [](const QString& part) {
        return part.isEmpty() || part.trimmed() != part ||
               std::any_of(part.begin(), part.end(), isControl);
    };
    // These parts would read back differently: ']' ends the header early, '=' splits the name, a
    // leading ';', '#' or '[' makes a comment or header, and end spaces get trimmed.
    if (badName(section) || badName(name) || section.contains(QLatin1Char(']')) ||
        name.contains(QLatin1Char('=')) || name.startsWith(QLatin1Char(';')) ||
        name.startsWith(QLatin1Char('#')) || name.startsWith(QLatin1Char('[')))
        return std::nullopt;
    return std::pair(section, name);
}

qsizetype IniFile::lastEntry(const QString& section, const QString& key) const
{
    // From the end, so the last of duplicate entries is the one read, changed or found.
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const Line& line = m_lines.at(i);
        if (line.kind == Kind::Entry && line.section == section && line.key == key)
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& key) const
{
    const auto parts = splitKey(key);
    if (!parts)
        return std::nullopt;
    const qsizetype at = lastEntry(parts->first.toCaseFolded(), parts->second.toCaseFolded());
    if (at < 0)
        return std::nullopt;
    return entryValue(m_lines.at(at).text);
}

std::optional<QString> IniFile::encodedValue(const QString& value)
{
    // Line breaks are refused rather than escaped; other control characters are escaped below.
    if (std::any_of(value.begin(), value.end(), isLineBreak))
        return std::nullopt;
    // Kept as written only when reading back gives the same text; " a" is written "\" a\"".
    const bool asWritten = value.trimmed() == value && !value.startsWith(QLatin1Char('"')) &&
                           std::none_of(value.begin(), value.end(), isControl);
    if (asWritten)
        return value;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (isControl(c)) // always three octal digits, so a digit after it stays itself
            quoted += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('"');
}

Outcome IniFile::setValue(const QString& key, const QString& value)
{
    const auto parts = splitKey(key);
    if (!parts)
        return Outcome::because(
            SettingsFileFailure{SettingsFileFailure::Why::BadKey, {}, {}, {}, key});
    const std::optional<QString> encoded = encodedValue(value);
    if (!encoded)
        return Outcome::because(
            SettingsFileFailure{SettingsFileFailure::Why::LineBreak, {}, {}, {}, key});
    const QString section = parts->first.toCaseFolded();
    const QString name = parts->second.toCaseFolded();

    const qsizetype existing = lastEntry(section, name);
    if (existing >= 0) {
        // Keep the key as spelt, the spacing around '=' and a Windows line ending.
        Line& line = m_lines[existing];
        const qsizetype equals = line.text.indexOf(QLatin1Char('='));
        // Skips the spaces after '=' but stops at a trailing '\r', so "Key = old\r" becomes "Key =
        // new\r".
        qsizetype start = equals + 1;
        while (start < line.text.size() && line.text.at(start).isSpace() &&
               line.text.at(start) != QLatin1Char('\r'))
            ++start;
        const bool carriageReturn = line.text.endsWith(QLatin1Char('\r'));
        line.text =
            line.text.left(start) + *encoded + (carriageReturn ? QStringLiteral("\r") : QString());
        return Outcome::success();
    }

    const QString lineEndRest = m_lineEnd.chopped(1); // "\r" for Windows files, else ""
    // Written with the key as the caller spelt it; the folded section and name serve lookups.
    Line entry{parts->second + QLatin1Char('=') + *encoded + lineEndRest, Kind::Entry, section,
               name};
    qsizetype after = -1;
    // Ends at the section's last header or entry, so the new entry goes ahead of trailing comments
    // or blank lines.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.section == section && line.kind != Kind::Other)
            after = i;
    }
    if (after < 0) {
        // A new section goes at the end, after a blank line unless one is already last; that blank
        // stays in the previous section.
        const bool separate = !m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty();
        if (separate)
            m_lines << Line{lineEndRest, Kind::Other, m_lines.last().section, {}};
        m_lines << Line{QLatin1Char('[') + parts->first + QLatin1Char(']') + lineEndRest,
                        Kind::Section,
                        section,
                        {}};
        after = m_lines.size() - 1;
    }
    m_lines.insert(after + 1, entry);
    // As the new last line the entry would be written without a line ending, so one is turned on.
    if (after + 2 == m_lines.size())
        m_endsWithLineEnd = true;
    return Outcome::success();
}

bool IniFile::remove(const QString& key)
{
    const auto parts = splitKey(key);
    if (!parts)
        return false;
    const QString section = parts->first.toCaseFolded();
    const QString name = parts->second.toCaseFolded();
    // Every duplicate of the key goes; the section header stays even when left empty.
    return m_lines.removeIf([&](const Line& line) {
        return line.kind == Kind::Entry && line.section == section && line.key == name;
    }) > 0;
}
