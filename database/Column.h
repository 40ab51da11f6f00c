#pragma once

#include "platform/PageMemory.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <vector>

// One column of a loaded table, held compactly: the text of every text cell in one UTF-16
// buffer with a position per cell, integers, floats, flags and dates in a plain array of
// 64-bit numbers, and a bit per cell for NULL. No cell costs an object of its own, so a large
// table takes little more memory than its values and is freed in a few large blocks.
//
// Every cell keeps the type the driver delivered it in, since equality depends on the type
// (Values): a SQLite column declared without a type may hold text in one row and an integer
// in the next, and then the column also keeps a small type number per cell. A NULL comes back
// typed as the column's first NULL was.
class Column
{
public:
    // The longest text a cell keeps, in UTF-16 characters. A longer one is cut to this length
    // when read, its last character an ellipsis: no screen shows that much, and laying out or
    // indexing megabytes of one cell would freeze the window.
    static constexpr qsizetype kLongestText = 10000;

    // Adds a cell at the end. `null` says the driver reported NULL, whatever `value` holds:
    // some drivers hand a NULL over as an empty string.
    void append(const QVariant& value, bool null);
    // Gives back the room reserved for cells that never came.
    void squeeze();

    qsizetype size() const { return m_size; }

    bool isNull(qsizetype row) const { return m_nulls[size_t(row)]; }
    // True for a cell the driver delivered as text (not NULL).
    bool isText(qsizetype row) const;
    // The text of a text cell, without a copy; empty for any other cell.
    QStringView textView(qsizetype row) const;

    // The cell as the driver delivered it. `row` must be inside the column.
    QVariant value(qsizetype row) const;
    // The cell as the screens show it (Values::toText).
    QString text(qsizetype row) const;
    // Does the cell equal a search text (Values::equals)?
    bool equals(qsizetype row, const QString& text) const;

    // The memory the column holds for its cells, in bytes.
    qsizetype heldBytes() const;

private:
    enum class Storage : quint8
    {
        Text,
        Number,
        Other
    };
    struct Type
    {
        QMetaType type;
        Storage storage;
    };
    struct FreePages
    {
        void operator()(char16_t* chars) const { PageMemory::free(chars); }
    };
    struct TextBlock
    {
        std::unique_ptr<char16_t[], FreePages> chars;
        qsizetype size = 0;
        qsizetype capacity = 0;
    };
    using Positions = std::vector<qint64, PageMemory::Allocator<qint64>>;

    const Type& typeOf(qsizetype row) const
    {
        return m_types[m_cellTypes.empty() ? 0 : m_cellTypes[size_t(row)]];
    }
    quint8 typeNumber(QMetaType type);
    qint64 textPosition() const;
    void appendText(QStringView text);
    void appendNumber(qint64 number);

    qsizetype m_size = 0;
    std::vector<Type> m_types;       // the types delivered, in the order first seen
    std::vector<quint8> m_cellTypes; // per cell, only once a second type is seen
    QMetaType m_nullType;
    std::vector<bool> m_nulls;
    // Text goes into blocks of a fixed size, each cell whole in one: a growing column never
    // copies the text it holds, and blocks freed by an earlier read are used again. Plain
    // arrays, filled by copying characters in: this runs for every text cell of a table.
    std::vector<TextBlock> m_blocks;
    // Per cell, only once a text cell is seen: where its text starts, as the block number in
    // the high 32 bits and the position in the block in the low ones. A cell's text ends where
    // the next cell's starts, or at the end of its block.
    Positions m_textStarts;
    Positions m_numbers;                 // per cell, only once a number cell is seen
    QHash<qsizetype, QVariant> m_others; // the rare cells of types without a compact form
};
