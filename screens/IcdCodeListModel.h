#pragma once

#include "practice/IcdCodeIndex.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

// The ICD-10 code list as tvCodes shows it: each row's code, editable in place, beside its
// title. Rows are the code table's rows in table order, all of them or only those a find kept.
// A large practice holds hundreds of thousands of codes, so the texts are read from the table
// only for the rows being painted, and narrowing the list swaps one list of row numbers.
// Edits are kept beside the table, which is never written to, and stay with their row while the
// list narrows and widens, until undoEdits().
class IcdCodeListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        CodeColumn,
        TitleColumn,
        ColumnCount
    };

    explicit IcdCodeListModel(QObject* parent = nullptr);

    // Lists every row of the table, without edits.
    void setListing(const IcdCodeIndex::Listing& listing);
    // Shows only these table rows (ascending), or every row.
    void showRows(QList<qsizetype> tableRows);
    void showAllRows();
    // Every row shows the code as read again.
    void undoEdits();

    // What a shown row says, as the user sees it: the code (edits included), a tab, the title.
    QString rowText(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    qsizetype tableRow(int row) const { return m_allRows ? row : m_rows.at(row); }
    QString code(int row) const;
    QString title(int row) const;

    IcdCodeIndex::Listing m_listing;
    bool m_allRows = true;
    QList<qsizetype> m_rows;           // the table rows shown, when not all of them
    QHash<qsizetype, QString> m_edits; // table row -> code typed in place
};
