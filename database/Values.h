#pragma once

#include <QString>
#include <QVariant>

// How practice database values are compared with search texts and turned into text. The rules
// hold whichever driver delivered the value: ODBC gives int and typed NULLs, SQLite gives
// qlonglong and NULL strings.
namespace Values {

bool isNull(const QVariant& value);

// NULL shows as empty text. Text is taken unchanged, integers in plain decimal, floating-point
// values with up to 15 significant digits, dates and booleans as the user's locale writes them.
QString toText(const QVariant& value);

// Does a column value equal a search text? Text compares exactly (case and spaces count).
// Other types compare in their own type after converting the text; a text that does not
// convert matches nothing, and NULL never matches.
bool equals(const QVariant& value, const QString& text);

// Does a column value equal a number? Booleans count as 0 and 1; text counts when it reads as
// that number; NULL never matches.
bool equalsNumber(const QVariant& value, double number);

} // namespace Values
