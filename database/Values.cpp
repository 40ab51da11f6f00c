/*
 * Sorts a QVariant into a Kind by its meta type, and then toText, equals and equalsNumber each
 * switch on that kind. NULL is checked first, so a typed NULL never reaches a conversion. Search
 * texts are read with the C locale or ISO formats first, then with the user's locale.
 */
#include "database/Values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <optional>

namespace Values {
namespace {

// Groups the meta types so that each rule is written once per group.
enum class Kind
{
    Null,
    Text,
    Integer,
    Unsigned,
    Real,
    Boolean,
    Date,
    Time,
    DateTime,
    Other
};

Kind kindOf(const QVariant& value)
{
    // An invalid QVariant and a typed NULL both give Null.
    if (isNull(value))
        return Kind::Null;
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return Kind::Text;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return Kind::Integer;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return Kind::Unsigned;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Real;
    case QMetaType::Bool:
        return Kind::Boolean;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::QTime:
        return Kind::Time;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    // Byte arrays and any other type land here.
    default:
        return Kind::Other;
    }
}

// For example, 0.1 + 0.2 gives "0.3" and 1e20 gives "1e+20".
QString realText(double value)
{
    // 'g' with 15 digits drops trailing zeros and never shows binary noise such as 0.1 + 0.2.
    return QString::number(value, 'g', 15);
}

std::optional<double> readNumber(const QString& text)
{
    // Numbers in the practice database are written with a dot; accept the user's locale too.
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The C locale reads "1.5" even where the user writes "1,5"; the user's locale then reads
    // "1,5". Results that are not finite are refused.
    double number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// For example, a stored 0.30000000000000004 and a searched "0.3" both give "0.3", so they match.
bool sameReal(double stored, double searched)
{
    // Compare at the precision the value is shown with, so that a shown value always finds
    // its own row again.
    return realText(stored) == realText(searched);
}

// "TRUE" gives true, "0" gives false, "2" gives true, and "yes" gives nothing.
std::optional<bool> readBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = readNumber(t))
        return *number != 0.0;
    return std::nullopt;
}

QDate readDate(const QString& text)
{
    const QString t = text.trimmed();
    // Tried as ISO, then in the locale's short and then long format. If none reads, the QDate is
    // invalid.
    QDate date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        date = QLocale().toDate(t, QLocale::ShortFormat);
    if (!date.isValid())
        date = QLocale().toDate(t, QLocale::LongFormat);
    return date;
}

QDateTime readDateTime(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime stamp = QDateTime::fromString(t, Qt::ISODate);
    if (!stamp.isValid())
        stamp = QLocale().toDateTime(t, QLocale::ShortFormat);
    if (!stamp.isValid())
        stamp = QLocale().toDateTime(t, QLocale::LongFormat);
    return stamp;
}

} // namespace

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

QString toText(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Null:
        return QString();
    case Kind::Text:
        return value.toString();
    case Kind::Integer:
        return QString::number(value.toLongLong());
    case Kind::Unsigned:
        return QString::number(value.toULongLong());
    case Kind::Real:
        return realText(value.toDouble());
    case Kind::Boolean:
        // The words are fixed, not localized, and readBoolean reads them back without regard to
        // case.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Date:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case Kind::Time:
        return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    case Kind::DateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case Kind::Other:
        break;
    }
    // Byte arrays are read as UTF-8. Anything else uses QVariant::toString.
    if (value.metaType().id() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

bool equals(const QVariant& value, const QString& text)
{
    switch (kindOf(value)) {
    case Kind::Null:
        return false;
    case Kind::Text:
        return value.toString() == text;
    case Kind::Integer: {
        bool ok = false;
        // " 42 " reads as 42. "42.0" fails as an integer, but readNumber gives 42.0, which
        // matches. "42.5" matches nothing.
        const qlonglong searched = text.trimmed().toLongLong(&ok);
        if (ok)
            return value.toLongLong() == searched;
        const auto number = readNumber(text);
        return number && static_cast<double>(value.toLongLong()) == *number;
    }
    case Kind::Unsigned: {
        bool ok = false;
        // There is no decimal fallback here, so "42.0" does not match an unsigned 42.
        const qulonglong searched = text.trimmed().toULongLong(&ok);
        return ok && value.toULongLong() == searched;
    }
    case Kind::Real: {
        const auto number = readNumber(text);
        return number && sameReal(value.toDouble(), *number);
    }
    case Kind::Boolean: {
        const auto flag = readBoolean(text);
        return flag && *flag == value.toBool();
    }
    case Kind::Date: {
        // The shown text always finds its row, even where the locale writes two-digit years.
        if (toText(value) == text)
            return true;
        const QDate date = readDate(text);
        return date.isValid() && date == value.toDate();
    }
    case Kind::Time:
        // A time matches only the text it is shown as.
        return toText(value) == text;
    case Kind::DateTime: {
        if (toText(value) == text)
            return true;
        const QDateTime stamp = readDateTime(text);
        return stamp.isValid() && stamp == value.toDateTime();
    }
    case Kind::Other:
        break;
    }
    // Other types match on their shown text.
    return toText(value) == text;
}

// Unlike equals(), a stored real is compared exactly here, not at its shown precision.
bool equalsNumber(const QVariant& value, double number)
{
    switch (kindOf(value)) {
    case Kind::Null:
        return false;
    case Kind::Integer:
        return static_cast<double>(value.toLongLong()) == number;
    case Kind::Unsigned:
        return static_cast<double>(value.toULongLong()) == number;
    case Kind::Real:
        return value.toDouble() == number;
    case Kind::Boolean:
        return (value.toBool() ? 1.0 : 0.0) == number;
    case Kind::Text: {
        const auto read = readNumber(value.toString());
        return read && *read == number;
    }
    // Dates, times and other types never equal a number.
    default:
        return false;
    }
}

} // namespace Values
