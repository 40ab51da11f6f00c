#include "database/Column.h"

#include "database/Values.h"

#include <QDate>
#include <bit>

namespace {

// Numbers, flags and dates fit one 64-bit slot each and come back exactly as delivered.
bool fitsNumber(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
        return true;
    default:
        return false;
    }
}

qint64 toSlot(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return std::bit_cast<qint64>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return std::bit_cast<qint64>(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toJulianDay();
    default:
        return value.toLongLong();
    }
}

QVariant fromSlot(QMetaType type, qint64 slot)
{
    const auto whole = std::bit_cast<quint64>(slot);
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(slot != 0);
    case QMetaType::Int:
        return QVariant(int(slot));
    case QMetaType::Short:
        return QVariant::fromValue(short(slot));
    case QMetaType::Long:
        return QVariant::fromValue(long(slot));
    case QMetaType::SChar:
        return QVariant::fromValue(static_cast<signed char>(slot));
    case QMetaType::UInt:
        return QVariant(uint(whole));
    case QMetaType::UShort:
        return QVariant::fromValue(ushort(whole));
    case QMetaType::ULong:
        return QVariant::fromValue(ulong(whole));
    case QMetaType::ULongLong:
        return QVariant(qulonglong(whole));
    case QMetaType::UChar:
        return QVariant::fromValue(uchar(whole));
    case QMetaType::Double:
        return QVariant(std::bit_cast<double>(slot));
    case QMetaType::Float:
        return QVariant(float(std::bit_cast<double>(slot)));
    case QMetaType::QDate:
        return QVariant(QDate::fromJulianDay(slot));
    default:
        return QVariant(qlonglong(slot));
    }
}

} // namespace

void Column::append(const QVariant& value, bool null)
{
    if (null || value.isNull()) {
        if (!m_nullType.isValid())
            m_nullType = value.metaType();
        m_nulls.push_back(true);
        if (!m_cellTypes.empty())
            m_cellTypes.push_back(0);
        if (!m_textEnds.empty())
            m_textEnds.append(m_chars.size());
        if (!m_numbers.empty())
            m_numbers.append(0);
        ++m_size;
        return;
    }
    const QMetaType type = value.metaType();
    const quint8 number = (!m_types.empty() && m_types.front().type == type) ? 0 : typeNumber(type);
    if (!m_cellTypes.empty())
        m_cellTypes.push_back(number);
    m_nulls.push_back(false);
    switch (m_types[number].storage) {
    case Storage::Text:
        // The driver's own string is read in place: no copy of it is made on the way.
        appendText(*static_cast<const QString*>(value.constData()));
        if (!m_numbers.empty())
            m_numbers.append(0);
        break;
    case Storage::Number:
        appendNumber(toSlot(value));
        if (!m_textEnds.empty())
            m_textEnds.append(m_chars.size());
        break;
    case Storage::Other:
        m_others.insert(m_size, value);
        if (!m_textEnds.empty())
            m_textEnds.append(m_chars.size());
        if (!m_numbers.empty())
            m_numbers.append(0);
        break;
    }
    ++m_size;
}

quint8 Column::typeNumber(QMetaType type)
{
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i].type == type)
            return quint8(i);
    }
    // A driver delivers a handful of types at most. Should a column ever bring more, the last
    // type number keeps the rest whole, as cells without a compact form.
    constexpr size_t kLast = 254;
    if (m_types.size() == kLast + 1)
        return quint8(kLast);
    const Storage storage = m_types.size() == kLast           ? Storage::Other
                            : type.id() == QMetaType::QString ? Storage::Text
                            : fitsNumber(type)                ? Storage::Number
                                                              : Storage::Other;
    m_types.push_back({type, storage});
    if (m_types.size() == 2)
        m_cellTypes.assign(size_t(m_size), 0);
    return quint8(m_types.size() - 1);
}

void Column::appendText(QStringView text)
{
    if (m_textEnds.empty() && m_size > 0)
        m_textEnds.fill(0, m_size);
    m_chars.append(text);
    m_textEnds.append(m_chars.size());
}

void Column::appendNumber(qint64 number)
{
    if (m_numbers.empty() && m_size > 0)
        m_numbers.fill(0, m_size);
    m_numbers.append(number);
}

void Column::squeeze()
{
    m_cellTypes.shrink_to_fit();
    m_nulls.shrink_to_fit();
    m_chars.squeeze();
    m_textEnds.squeeze();
    m_numbers.squeeze();
    m_others.squeeze();
}

bool Column::isText(qsizetype row) const
{
    return !isNull(row) && typeOf(row).storage == Storage::Text;
}

QStringView Column::textView(qsizetype row) const
{
    if (!isText(row))
        return {};
    const qint64 start = row == 0 ? 0 : m_textEnds.at(row - 1);
    return QStringView(m_chars).sliced(start, m_textEnds.at(row) - start);
}

QVariant Column::value(qsizetype row) const
{
    if (isNull(row))
        return QVariant(m_nullType);
    const Type& type = typeOf(row);
    switch (type.storage) {
    case Storage::Text:
        return QVariant(textView(row).toString());
    case Storage::Number:
        return fromSlot(type.type, m_numbers.at(row));
    case Storage::Other:
        break;
    }
    return m_others.value(row);
}

QString Column::text(qsizetype row) const
{
    if (isText(row))
        return textView(row).toString();
    return Values::toText(value(row));
}

bool Column::equals(qsizetype row, const QString& text) const
{
    if (isNull(row))
        return false;
    // Text compares exactly; only other types need the conversions of the value rules.
    if (typeOf(row).storage == Storage::Text)
        return textView(row) == text;
    return Values::equals(value(row), text);
}

qsizetype Column::heldBytes() const
{
    // QHash keeps a node and a span entry per cell; 64 bytes is close enough for the few cells
    // that end up there.
    return qsizetype(m_cellTypes.capacity() + m_nulls.capacity() / 8) +
           m_chars.capacity() * qsizetype(sizeof(char16_t)) +
           (m_textEnds.capacity() + m_numbers.capacity()) * qsizetype(sizeof(qint64)) +
           m_others.size() * 64;
}
