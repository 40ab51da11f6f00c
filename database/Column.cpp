/*
 * Keeps one column's cells compactly. Each row has a null flag; a per-row type number exists only
 * once a second type appears. Strings sit in shared char16_t blocks located by a 64-bit position,
 * while numbers, flags and dates take one 64-bit slot each, and other values go to a hash keyed by
 * row. The side arrays m_cellTypes, m_textStarts and m_numbers are either empty or one entry per
 * row. Each is created lazily, backfilled with zeros for earlier rows, and then extended by every
 * append. value(), text(), textView() and equals() read rows back, and squeeze() trims capacity
 * after loading.
 */
#include "database/Column.h"

#include "database/Values.h"

#include <QDate>
#include <algorithm>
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

// Unsigned values are stored as their bit pattern from toULongLong, doubles and floats as the bits
// of a double, dates as a Julian day, and signed integers and bools through toLongLong.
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

// Reverses toSlot for the stored type; a float was widened to a double when stored, so narrowing
// it back gives the same float.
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
    // Null cells keep the type of the first null seen, so value() returns a typed null. Every side
    // array that exists gets a padding entry to stay one entry per row.
    if (null || value.isNull()) {
        if (!m_nullType.isValid())
            m_nullType = value.metaType();
        m_nulls.push_back(true);
        if (!m_cellTypes.empty())
            m_cellTypes.push_back(0);
        if (!m_textStarts.empty())
            m_textStarts.push_back(textPosition());
        if (!m_numbers.empty())
            m_numbers.push_back(0);
        ++m_size;
        return;
    }
    const QMetaType type = value.metaType();
    // The first type always has number 0, so the common single-type column skips the search.
    const quint8 number = (!m_types.empty() && m_types.front().type == type) ? 0 : typeNumber(type);
    if (!m_cellTypes.empty())
        m_cellTypes.push_back(number);
    m_nulls.push_back(false);
    switch (m_types[number].storage) {
    case Storage::Text: {
        // The driver's own string is read in place: no copy of it is made on the way.
        const QStringView text = *static_cast<const QString*>(value.constData());
        // Longer text is cut to kLongestText - 1 characters, or one fewer if that would split a
        // surrogate pair, plus an ellipsis. The stored text is therefore at most kLongestText
        // characters.
        if (text.size() <= kLongestText) {
            appendText(text);
        } else {
            qsizetype kept = kLongestText - 1;
            if (text.at(kept - 1).isHighSurrogate())
                --kept; // never half a character
            appendText(QString(text.first(kept) + QChar(0x2026)));
        }
        if (!m_numbers.empty())
            m_numbers.push_back(0);
        break;
    }
    case Storage::Number:
        appendNumber(toSlot(value));
        if (!m_textStarts.empty())
            m_textStarts.push_back(textPosition());
        break;
    case Storage::Other:
        // Kept whole as a QVariant under its row number, since m_size is still this row's index.
        m_others.insert(m_size, value);
        if (!m_textStarts.empty())
            m_textStarts.push_back(textPosition());
        if (!m_numbers.empty())
            m_numbers.push_back(0);
        break;
    }
    ++m_size;
}

// Linear search over the few types seen so far; a number is an index into m_types. The 255th type
// gets Storage::Other, and every later new type shares its number 254. value() then reads those
// cells back from m_others with their own type.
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
    // The per-row type array appears only with a second type, filled with 0 because every earlier
    // row had type 0 or was null.
    if (m_types.size() == 2)
        m_cellTypes.assign(size_t(m_size), 0);
    return quint8(m_types.size() - 1);
}

qint64 Column::textPosition() const
{
    // The block index sits in the high 32 bits and the offset in the low 32: 100 characters into
    // the third block is (2 << 32) | 100. It is 0 before any block exists.
    return m_blocks.empty() ? 0 : (qint64(m_blocks.size() - 1) << 32) | m_blocks.back().size;
}

void Column::appendText(QStringView text)
{
    // 16,384 characters: small enough for the heap to hand out again, large enough to hold
    // hundreds of cells. A column that has filled 64 of them is a large one and goes on in
    // blocks of 2 MiB, which PageMemory backs with a huge page each.
    constexpr qsizetype kBlockChars = 16384;
    constexpr qsizetype kLargeBlockChars = qsizetype(1) << 20;
    constexpr size_t kSmallBlocks = 64;
    if (m_textStarts.empty() && m_size > 0)
        m_textStarts.assign(size_t(m_size), 0);
    // A new block is started when the text does not fit the rest of the current one, so a cell
    // never spans two blocks. Its capacity is at least the text's length.
    if (m_blocks.empty() || m_blocks.back().size + text.size() > m_blocks.back().capacity) {
        const qsizetype capacity =
            std::max(m_blocks.size() < kSmallBlocks ? kBlockChars : kLargeBlockChars, text.size());
        void* chars = PageMemory::allocate(size_t(capacity) * sizeof(char16_t));
        if (!chars)
            throw std::bad_alloc();
        m_blocks.push_back(
            {decltype(TextBlock::chars)(static_cast<char16_t*>(chars)), 0, capacity});
    }
    // Taken after any new block is made, so the cell's position points into the block that holds
    // it.
    m_textStarts.push_back(textPosition());
    TextBlock& block = m_blocks.back();
    std::copy_n(text.utf16(), text.size(), block.chars.get() + block.size);
    block.size += text.size();
}

void Column::appendNumber(qint64 number)
{
    if (m_numbers.empty() && m_size > 0)
        m_numbers.assign(size_t(m_size), 0);
    m_numbers.push_back(number);
}

void Column::squeeze()
{
    m_cellTypes.shrink_to_fit();
    m_nulls.shrink_to_fit();
    // Only the last block can still be partly empty after loading; it is shrunk to the characters
    // it holds.
    if (!m_blocks.empty() && m_blocks.back().size < m_blocks.back().capacity) {
        TextBlock& last = m_blocks.back();
        last.chars.reset(static_cast<char16_t*>(
            PageMemory::shrink(last.chars.release(), size_t(last.size) * sizeof(char16_t))));
        last.capacity = last.size;
    }
    m_blocks.shrink_to_fit();
    m_textStarts.shrink_to_fit();
    m_numbers.shrink_to_fit();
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
    // A cell ends where the next row starts if that row's position lies in the same block,
    // otherwise at the block's used end. Rows without text also record the position at their time.
    // Example: row 5 at (0, 10) and row 6 at (0, 14) give 4 characters.
    const qint64 start = m_textStarts[size_t(row)];
    const qsizetype block = qsizetype(start >> 32);
    const qsizetype from = qsizetype(start & 0xffffffff);
    const TextBlock& chars = m_blocks[size_t(block)];
    qsizetype to = chars.size;
    if (row + 1 < m_size && (m_textStarts[size_t(row) + 1] >> 32) == block)
        to = qsizetype(m_textStarts[size_t(row) + 1] & 0xffffffff);
    return QStringView(chars.chars.get() + from, to - from);
}

QVariant Column::value(qsizetype row) const
{
    // The null carries the type recorded by append(), not an invalid QVariant.
    if (isNull(row))
        return QVariant(m_nullType);
    const Type& type = typeOf(row);
    switch (type.storage) {
    case Storage::Text:
        return QVariant(textView(row).toString());
    case Storage::Number:
        return fromSlot(type.type, m_numbers[size_t(row)]);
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

// Text is compared in place, with no string copied.
bool Column::equals(qsizetype row, const QString& text) const
{
    if (isNull(row))
        return false;
    // Text compares exactly; only other types need the conversions of the value rules.
    if (typeOf(row).storage == Storage::Text)
        return textView(row) == text;
    return Values::equals(value(row), text);
}

// An estimate: null flags at one bit per cell, plus type numbers, block capacities, 8-byte
// position and number slots, and a flat 64 bytes per kept value.
qsizetype Column::heldBytes() const
{
    auto blockBytes = qsizetype(m_blocks.capacity() * sizeof(TextBlock));
    for (const TextBlock& block : m_blocks)
        blockBytes += block.capacity * qsizetype(sizeof(char16_t));
    // QHash keeps a node and a span entry per cell; 64 bytes is close enough for the few cells
    // that end up there.
    return qsizetype(m_cellTypes.capacity() + m_nulls.capacity() / 8) + blockBytes +
           qsizetype(m_textStarts.capacity() + m_numbers.capacity()) * qsizetype(sizeof(qint64)) +
           m_others.size() * 64;
}
