#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"

#include <QString>
#include <QStringList>
#include <optional>

// What one medical aid's detail screen shows: its name as the heading and the twenty texts of
// its boxes, in the order of MedicalAidCatalog::detailColumns().
struct MedicalAidDetails
{
    QString name;
    QStringList fields;
};

// The medical aid rules every screen shows: the list of names and the detail of one aid, read
// from the medical aid table. Names are not unique; keys need not be either.
class MedicalAidCatalog
{
public:
    explicit MedicalAidCatalog(const PracticeData& data) : m_data(data) {}

    // The columns behind the detail boxes, after the name: administrator, period, contracted,
    // six physical and six postal address lines, contact person, e-mail, phone, fax, EDI code.
    static const QStringList& detailColumns();

    // The details as plain text, to paste into a claim, a letter or an e-mail: the name, then
    // one "Label: value" line for each label of the detail screen ("Administrator: ..."). The
    // six lines of an address share its label and are joined by ", ", empty lines left out.
    static QString detailsText(const MedicalAidDetails& details);

    // Every aid's name in table order, duplicates kept.
    Result<QStringList> names() const;
    // The key of the last row carrying the name (so both entries of a duplicated name open the
    // same aid), as text; nothing when no row has the name or that row's key is NULL.
    Result<std::optional<QString>> keyForName(const QString& name) const;
    // The detail of the last row whose key equals `key`; nothing when no row has it.
    Result<std::optional<MedicalAidDetails>> details(const QString& key) const;

    // What the desk is told instead of a detail screen when an aid has no details to show: the
    // chosen name has no key, or no row has the key.
    static QString detailsNotRecorded(const QString& name);
    static QString detailsNotRecordedForKey(const QString& key);

private:
    Result<PracticeData::Scan> scan(const QStringList& columns) const;

    const PracticeData& m_data;
};
