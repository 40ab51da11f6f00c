/*
 * A table model over an IcdCodeIndex::Listing. tableRow maps each shown row either to the same
 * table row or through m_rows, so rowCount is the table's size or the size of m_rows. Codes come
 * from the table unless m_edits holds one for that table row; titles come from the title column
 * when there is one. setListing, showRows and showAllRows reset the model, but only setListing
 * drops the edits.
 */
#include "screens/IcdCodeListModel.h"

#include <utility>

IcdCodeListModel::IcdCodeListModel(QObject* parent) : QAbstractTableModel(parent) {}

void IcdCodeListModel::setListing(const IcdCodeIndex::Listing& listing)
{
    // Always a reset, even for the same listing, and back to showing every row.
    beginResetModel();
    m_listing = listing;
    m_allRows = true;
    m_rows.clear();
    m_edits.clear();
    endResetModel();
}

void IcdCodeListModel::showRows(QList<qsizetype> tableRows)
{
    // A keystroke that keeps the same rows (a space, a dot) keeps the selection too.
    if (!m_allRows && tableRows == m_rows)
        return;
    beginResetModel();
    m_allRows = false;
    m_rows = std::move(tableRows);
    endResetModel();
}

void IcdCodeListModel::showAllRows()
{
    if (m_allRows)
        return;
    beginResetModel();
    m_allRows = true;
    m_rows.clear();
    endResetModel();
}

void IcdCodeListModel::undoEdits()
{
    // Emptied before the signal, so views that read data while repainting get the table's text.
    const QHash<qsizetype, QString> edits = std::exchange(m_edits, {});
    if (edits.isEmpty())
        return;
    // Edited rows may be anywhere among hundreds of thousands: repaint the whole column.
    emit dataChanged(index(0, CodeColumn), index(rowCount() - 1, CodeColumn),
                     {Qt::DisplayRole, Qt::EditRole});
}

QString IcdCodeListModel::code(int row) const
{
    // Edits are keyed by table row: a code typed on shown row 0 of the rows {42, 50} is still on
    // table row 42 once every row is shown again.
    const qsizetype source = tableRow(row);
    const auto edit = m_edits.constFind(source);
    if (edit != m_edits.cend())
        return edit.value();
    return m_listing.table->text(source, m_listing.codeColumn);
}

QString IcdCodeListModel::title(int row) const
{
    // A negative title column means the listing has none: every title is empty.
    if (m_listing.titleColumn < 0)
        return QString();
    return m_listing.table->text(tableRow(row), m_listing.titleColumn);
}

QString IcdCodeListModel::rowText(int row) const
{
    // Rows outside the shown range give an empty string instead of reaching m_rows.at.
    if (row < 0 || row >= rowCount())
        return QString();
    return code(row) + QLatin1Char('\t') + title(row);
}

int IcdCodeListModel::rowCount(const QModelIndex& parent) const
{
    // Before setListing there is no table, so the model has no rows.
    if (parent.isValid() || !m_listing.table)
        return 0;
    return int(m_allRows ? m_listing.table->rowCount() : m_rows.size());
}

int IcdCodeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant IcdCodeListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    if (index.column() == CodeColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return code(index.row());
    // Long titles are cut off at the column's edge; the tooltip shows them whole.
    if (index.column() == TitleColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return title(index.row());
    return QVariant();
}

bool IcdCodeListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != CodeColumn ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // The edit is kept beside the table, which is left as it is.
    m_edits.insert(tableRow(index.row()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags IcdCodeListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (index.column() == CodeColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant IcdCodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case CodeColumn:
        return QStringLiteral("Code");
    case TitleColumn:
        return QStringLiteral("Title");
    default:
        return QVariant();
    }
}
