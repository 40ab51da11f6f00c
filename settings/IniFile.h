#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The settings file's text, read and changed line by line. One reader serves both loading and
// saving, so the two can never disagree about which section a line belongs to.
//
// Grammar, as INI has it:
//   - a line starting with '[' opens a section, named by the text up to ']' (anything after
//     ']' is a comment); no key below it is ever read as part of an earlier section;
//   - a line starting with ';' or '#' is a comment;
//   - "Key = value" sets a key (keys are case-insensitive; the last one of a name wins);
//   - any other line cannot be placed and is skipped; it leaves the section as it was.
// A value is taken as written, trimmed: a '\' or ';' in it is part of it. Only a value that
// starts with a double quote follows the INI escapes (\\ \" \t \n \xHH ...) up to its closing
// quote.
//
// Changing a key rewrites only that key's line; every other byte stays as it was.
class IniFile
{
public:
    IniFile() = default;

    // The file's bytes as text. Fails (a SettingsFileFailure without a path) on bytes that are
    // not UTF-8 text, such as NUL bytes or binary data.
    static Result<IniFile> parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    // The value of "Section/Key", or nothing when the file does not set it.
    std::optional<QString> value(const QString& key) const;

    // Sets "Section/Key" so that value() gives back exactly `value`. An existing key is changed
    // in place; a new one goes after the last key of its section, and a missing section is
    // added at the end. Refuses a line break in the value and a malformed key (a
    // SettingsFileFailure).
    Outcome setValue(const QString& key, const QString& value);
    // Removes every line setting "Section/Key"; true when there was one.
    bool remove(const QString& key);

    // How a value is written after '=': as it is, or quoted and escaped when reading it as
    // written would change it (spaces at either end, a leading quote). Empty on a line break.
    static std::optional<QString> encodedValue(const QString& value);

private:
    enum class Kind
    {
        Other, // blank, comment or unplaceable
        Section,
        Entry,
    };
    struct Line
    {
        QString text; // as in the file, without its line ending
        Kind kind = Kind::Other;
        QString section; // case-folded; for a section line, the one it opens
        QString key;     // case-folded; entries only
    };

    static Line parseLine(const QString& text, const QString& section);
    static std::optional<std::pair<QString, QString>> splitKey(const QString& key);
    qsizetype lastEntry(const QString& section, const QString& key) const;

    QList<Line> m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_byteOrderMark = false;
    bool m_endsWithLineEnd = true;
};
