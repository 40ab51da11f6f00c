/*
 * Maps the lines a view shows to practice table rows in one of two modes: every row in table
 * order, possibly preceded by leading lines, or only the row numbers a search gave. setRows()
 * installs the columns and row count and drops edits and leading lines. showRows(), showAllRows()
 * and setLeadingLines() then swap only the mapping and leave edits alone. Every text passes
 * through tableRow() and text(), which look for an in-place edit keyed by table row and column
 * before calling the column's function, so an edit follows its row whatever lines show it.
 */
#include "screens/TableRowsModel.h"

#include <utility>

TableRowsModel::TableRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableRowsModel::setRows(qsizetype rowCount, QList<Column> columns)
{
    // Edits and leading lines are cleared with the columns because their keys name rows of the
    // table being replaced.
    beginResetModel();
    m_columns = std::move(columns);
    m_allRowCount = rowCount;
    m_allRows = true;
    m_rows.clear();
    m_edits.clear();
    m_leading.clear();
    endResetModel();
}

void TableRowsModel::showRows(QList<qsizetype> tableRows)
{
    // A keystroke that keeps the same rows (a space, a dot) keeps the selection too.
    if (!m_allRows && tableRows == m_rows)
        return;
    // A reset rather than row moves: the new list may share nothing with the old one.
    beginResetModel();
    // m_leading is kept; leadingLineCount() reports none while m_allRows is false, so the leading
    // lines return with showAllRows().
    m_allRows = false;
    m_rows = std::move(tableRows);
    endResetModel();
}

void TableRowsModel::showAllRows()
{
    // Already showing every row: no reset, so the view keeps its selection.
    if (m_allRows)
        return;
    beginResetModel();
    m_allRows = true;
    m_rows.clear();
    endResetModel();
}

void TableRowsModel::setLeadingLines(QList<Leading> lines)
{
    // Skipped when unchanged, so repeated calls do not reset the view and lose its selection.
    if (lines == m_leading)
        return;
    beginResetModel();
    m_leading = std::move(lines);
    endResetModel();
}

void TableRowsModel::undoEdits()
{
    // m_edits is emptied before the signal, so views re-reading the cells in response already get
    // the table's own texts.
    const QHash<qint64, QString> edits = std::exchange(m_edits, {});
    if (edits.isEmpty() || rowCount() == 0)
        return;
    // Edited rows may be anywhere among hundreds of thousands: repaint everything.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                     {Qt::DisplayRole, Qt::EditRole});
}

void TableRowsModel::refresh()
{
    // Only texts change, not the mapping, so dataChanged keeps the selection; an empty list has no
    // index to name.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

qsizetype TableRowsModel::tableRow(int line) const
{
    if (line < 0 || line >= rowCount())
        return -1;
    const int leading = leadingLineCount();
    if (line < leading)
        return m_leading.at(line).row;
    return m_allRows ? line - leading : m_rows.at(line);
}

int TableRowsModel::lineOf(qsizetype tableRow) const
{
    // A leading row is also listed again in table order; the leading line, shown first, is
    // returned for it.
    if (m_allRows) {
        for (int line = 0; line < m_leading.size(); ++line) {
            if (m_leading.at(line).row == tableRow)
                return line;
        }
        return tableRow >= 0 && tableRow < m_allRowCount ? int(tableRow + m_leading.size()) : -1;
    }
    // indexOf gives -1 for a row the search left out.
    return int(m_rows.indexOf(tableRow));
}

QString TableRowsModel::text(int line, int column) const
{
    const qsizetype row = tableRow(line);
    // tableRow() returns -1 outside the list, so a bad line or column gives an empty text without
    // calling the column's function.
    if (row < 0 || column < 0 || column >= m_columns.size())
        return QString();
    if (m_columns.at(column).editable) {
        const auto edit = m_edits.constFind(editKey(row, column));
        if (edit != m_edits.cend())
            return edit.value();
    }
    return m_columns.at(column).text(row);
}

QString TableRowsModel::rowText(int line) const
{
    if (line < 0 || line >= rowCount())
        return QString();
    QStringList texts;
    // Built from text(), not data(), which is why a leading line's mark is left out.
    for (int column = 0; column < m_columns.size(); ++column)
        texts.append(text(line, column));
    return texts.join(QLatin1Char('\t'));
}

int TableRowsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Leading lines add to the table's rows only in all-rows mode; narrowed, only the search's
    // rows count.
    return int(m_allRows ? m_allRowCount + m_leading.size() : m_rows.size());
}

int TableRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Column& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Only a leading line's last column carries the mark: mark M and text T paint as "M · T",
        // while EditRole and text() never include it.
        if (index.row() < leadingLineCount() && index.column() == columnCount() - 1)
            return QString(m_leading.at(index.row()).mark + QStringLiteral(" \u00b7 ") +
                           text(index.row(), index.column()));
        return text(index.row(), index.column());
    case Qt::EditRole:
        return column.editable ? QVariant(text(index.row(), index.column())) : QVariant();
    case Qt::ToolTipRole:
        return column.toolTip ? QVariant(text(index.row(), index.column())) : QVariant();
    case TableRowRole:
        return qlonglong(tableRow(index.row()));
    case Qt::AccessibleTextRole:
        return column.accessibleText ? QVariant(column.accessibleText(tableRow(index.row())))
                                     : QVariant();
    case HighlightRole:
        // Spans are computed on the text as shown, edits included, so they fit what is painted.
        return column.highlights
                   ? QVariant::fromValue(column.highlights(text(index.row(), index.column())))
                   : QVariant();
    default:
        return QVariant();
    }
}

bool TableRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !m_columns.at(index.column()).editable)
        return false;
    // Stored against the table row, not the line, so it survives narrowing until undoEdits() or
    // setRows().
    m_edits.insert(editKey(tableRow(index.row()), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TableRowsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (m_columns.at(index.column()).editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TableRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).header;
}
