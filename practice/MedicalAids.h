#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/RowFinder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

// What one medical aid's detail screen shows: its name as the heading, its key (none where the
// row records none) and the twenty texts of its boxes, in the order of detailColumns().
struct MedicalAidDetails
{
    QString name;
    std::optional<QString> key;
    QStringList fields;
};

// The medical aid table and its rules: the list of aids, find as you type in it, and the
// detail of one aid. Names are not unique and keys need not be either, so an aid is always
// its table row: the row chosen in the list is the row whose details are shown.
//
// Find as you type: every word of the query starts a word of the name, or the query starts
// the EDI code (ignoring case and punctuation).
class MedicalAids
{
public:
    MedicalAids() = default;
    // Reads the names and EDI codes; fails when the practice data has no aid table or the table
    // has no name column. A table without EDI codes still lists its aids: only finding in it
    // is not possible (canFind()).
    static Result<MedicalAids> read(const PracticeData& data);

    // The columns behind the detail boxes, after the name: administrator, period, contracted,
    // six physical and six postal address lines, contact person, e-mail, phone, fax, EDI code.
    static const QStringList& detailColumns();

    qsizetype rowCount() const { return qsizetype(m_names.size()); }
    QString name(qsizetype row) const { return m_names.value(row); }
    // Where another row has the same name, the row's EDI code (trimmed; empty where none is
    // recorded), for the list to show beside the name so the two can be told apart; nothing
    // where the name is the row's own or the table has no EDI codes.
    std::optional<QString> telltaleCode(qsizetype row) const;

    // Why finding is not possible (a reason for text/ to word), or success when it is.
    const Outcome& cannotFind() const { return m_cannotFind; }
    // The rows to show for what is typed, in table order; every row for an empty query.
    QList<qsizetype> find(QStringView query) const;

    // The details of a row. Every column is looked up first, so a table that lacks one fails
    // the same way whatever rows it holds.
    Result<MedicalAidDetails> details(qsizetype row) const;

private:
    std::shared_ptr<const Table> m_table;
    QStringList m_names;
    QStringList m_ediCodes;          // empty where the table has no EDI codes
    std::vector<bool> m_nameRepeats; // per row: another row has the same name
    Outcome m_cannotFind = Outcome::success();
    std::shared_ptr<const RowFinder> m_finder;
};
