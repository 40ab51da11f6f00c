#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

// A list of practice table rows as a view shows them: each line is one table row, all of them in
// table order or only those a search kept, in the order it gave. The line knows its row
// (tableRow(), TableRowRole), so what is opened is always the row that was chosen, whatever the
// texts say. The texts come from the table's own class, one function per column, and are read
// only for the lines being painted: a large practice holds hundreds of thousands of rows, and
// narrowing the list swaps one list of row numbers.
//
// A column may be editable in place: edits are kept beside the table, which is never written
// to, and stay with their row while the list narrows and widens, until undoEdits().
class TableRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The table row of a line, as a qlonglong.
    static constexpr int TableRowRole = Qt::UserRole + 1;
    // The parts of a cell's text a search matched, as Spans, for the list to mark.
    static constexpr int HighlightRole = Qt::UserRole + 2;
    // (start, length) in the text as shown.
    using Spans = QList<std::pair<qsizetype, qsizetype>>;

    struct Column
    {
        QString header;
        std::function<QString(qsizetype row)> text;
        bool editable = false;
        // Long texts are cut off at the column's edge; the tooltip shows them whole.
        bool toolTip = true;
        // What of the text shown to mark (HighlightRole); none when not given.
        std::function<Spans(const QString& text)> highlights = {};
        // What a screen reader says for a cell of a table row (Qt::AccessibleTextRole), where
        // the text alone says too little; the text itself when not given.
        std::function<QString(qsizetype row)> accessibleText = {};
    };

    explicit TableRowsModel(QObject* parent = nullptr);

    // Lists every one of `rowCount` rows with these columns, without edits.
    void setRows(qsizetype rowCount, QList<Column> columns);
    // Shows only these table rows, in this order, or every row.
    void showRows(QList<qsizetype> tableRows);
    void showAllRows();
    bool showsAllRows() const { return m_allRows; }
    // Lines listed before the others, each a table row with a word saying why it leads (the
    // last column's text starts with it); none while a search narrows the list.
    struct Leading
    {
        qsizetype row = -1;
        QString mark;
        bool operator==(const Leading&) const = default;
    };
    void setLeadingLines(QList<Leading> lines);
    int leadingLineCount() const { return m_allRows ? int(m_leading.size()) : 0; }
    // Every line shows its texts as read again.
    void undoEdits();
    // The texts may read differently now (what they depend on changed): every line is painted
    // afresh.
    void refresh();

    // The table row behind a line (-1 outside the list), and the line showing a row (-1: none).
    qsizetype tableRow(int line) const;
    int lineOf(qsizetype tableRow) const;
    // What a line says, as the user sees it: its columns' texts (edits included), tab-separated;
    // a leading line's mark is not part of it.
    QString rowText(int line) const;
    // A cell's text as shown, edits included.
    QString text(int line, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    static qint64 editKey(qsizetype row, int column) { return qint64(row) * 64 + column; }

    QList<Column> m_columns;
    qsizetype m_allRowCount = 0;
    bool m_allRows = true;
    QList<qsizetype> m_rows;        // the table rows shown, when not all of them
    QHash<qint64, QString> m_edits; // (table row, column) -> text typed in place
    QList<Leading> m_leading;       // shown before every row, while all rows show
};
