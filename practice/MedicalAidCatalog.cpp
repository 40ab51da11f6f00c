/*
 * Reads the medical aid table through PracticeData in three ways: every name in row order, the key
 * for a chosen name, and the detail row for a key. Each is one scan that asks for named columns
 * and passes a failed outcome up unchanged. The key and detail lookups walk every row and keep the
 * last match, so a duplicated name or key resolves to one row. detailsText turns fetched details
 * into pasteable lines, and the two message functions word what the desk is told when a lookup
 * comes back empty.
 */
#include "practice/MedicalAidCatalog.h"

#include "database/Values.h"

namespace {

// Column names shared by the lookups below; scan gives back their indexes in the order they are
// asked for.
const QString kName = QStringLiteral("MedicalAidName");
const QString kKey = QStringLiteral("MedicalAidKey");

} // namespace

const QStringList& MedicalAidCatalog::detailColumns()
{
    static const QStringList columns = {
        QStringLiteral("Administrator"),
        QStringLiteral("Period"),
        QStringLiteral("Contracted"),
        QStringLiteral("MedicalAidPhysicalAddress1"),
        QStringLiteral("MedicalAidPhysicalAddress2"),
        QStringLiteral("MedicalAidPhysicalAddress3"),
        QStringLiteral("MedicalAidPhysicalAddress4"),
        QStringLiteral("MedicalAidPhysicalAddress5"),
        QStringLiteral("MedicalAidPhysicalAddress6"),
        QStringLiteral("MedicalAidPostalAddress1"),
        QStringLiteral("MedicalAidPostalAddress2"),
        QStringLiteral("MedicalAidPostalAddress3"),
        QStringLiteral("MedicalAidPostalAddress4"),
        QStringLiteral("MedicalAidPostalAddress5"),
        QStringLiteral("MedicalAidPostalAddress6"),
        QStringLiteral("MedicalAidContactPerson"),
        QStringLiteral("MedicalAidEMailAddress"),
        QStringLiteral("MedicalAidPhoneNumber"),
        QStringLiteral("MedicalAidFaxNumber"),
        QStringLiteral("EDICode"),
    };
    return columns;
}

QString MedicalAidCatalog::detailsText(const MedicalAidDetails& details)
{
    // Each label with the boxes beside it, in detailColumns() order.
    struct Labelled
    {
        QString label;
        qsizetype boxes;
    };
    // The box counts add up to twenty, one for each detailColumns() entry, so `field` walks the
    // fields list in step with the labels. A fields list shorter than that reads as empty boxes,
    // since value() gives an empty string past its end.
    static const QList<Labelled> labels = {
        {QStringLiteral("Administrator"), 1},  {QStringLiteral("Period"), 1},
        {QStringLiteral("Contracted"), 1},     {QStringLiteral("Physical Address"), 6},
        {QStringLiteral("Postal Address"), 6}, {QStringLiteral("Contact Person"), 1},
        {QStringLiteral("Email Address"), 1},  {QStringLiteral("Phone Number"), 1},
        {QStringLiteral("Fax Number"), 1},     {QStringLiteral("EDI Code"), 1},
    };

    QStringList lines = {details.name};
    qsizetype field = 0;
    for (const Labelled& labelled : labels) {
        QStringList values;
        // Example: physical boxes "12 Main", "", "Town" and three blank ones give "Physical
        // Address: 12 Main, Town"; boxes that are blank or only whitespace are dropped after
        // trimming.
        for (qsizetype box = 0; box < labelled.boxes; ++box, ++field) {
            const QString value = details.fields.value(field).trimmed();
            if (!value.isEmpty())
                values << value;
        }
        const QString value = values.join(QLatin1String(", "));
        // An empty box leaves its label bare, without a trailing space.
        lines << (value.isEmpty() ? QString(labelled.label + QLatin1Char(':'))
                                  : QString(labelled.label + QLatin1String(": ") + value));
    }
    return lines.join(QLatin1Char('\n'));
}

Result<PracticeData::Scan> MedicalAidCatalog::scan(const QStringList& columns) const
{
    return m_data.scan(PracticeData::MedicalAids, QStringLiteral("medical aid"), columns);
}

Result<QStringList> MedicalAidCatalog::names() const
{
    // A failed scan is returned as is, before any row is read.
    const Result<PracticeData::Scan> scan = this->scan({kName});
    if (!scan)
        return Result<QStringList>::failure(scan.outcome());
    const Table& aids = *scan.value().table;
    const int name = scan.value().columns.at(0);

    QStringList names;
    names.reserve(aids.rowCount());
    for (qsizetype row = 0; row < aids.rowCount(); ++row)
        names << aids.text(row, name);
    return Result<QStringList>::success(std::move(names));
}

Result<std::optional<QString>> MedicalAidCatalog::keyForName(const QString& name) const
{
    const Result<PracticeData::Scan> scan = this->scan({kName, kKey});
    if (!scan)
        return Result<std::optional<QString>>::failure(scan.outcome());
    const Table& aids = *scan.value().table;
    const int nameColumn = scan.value().columns.at(0);
    const int keyColumn = scan.value().columns.at(1);

    std::optional<QString> key;
    // There is no early exit, so a later row with the same name overrides an earlier one, even
    // back to nothing. Example: rows (X, key 5) then (X, NULL) give nothing; (X, NULL) then (X, 5)
    // give "5".
    for (qsizetype row = 0; row < aids.rowCount(); ++row) {
        if (!aids.equals(row, nameColumn, name))
            continue;
        // An aid recorded without a key cannot be looked up: it has no detail to show.
        if (Values::isNull(aids.value(row, keyColumn)))
            key.reset();
        else
            key = aids.text(row, keyColumn);
    }
    return Result<std::optional<QString>>::success(std::move(key));
}

Result<std::optional<MedicalAidDetails>> MedicalAidCatalog::details(const QString& key) const
{
    // Every column is looked up before the scan, so a table that lacks one fails the same way
    // whatever rows it holds.
    const Result<PracticeData::Scan> scan = this->scan(QStringList{kKey, kName} + detailColumns());
    if (!scan)
        return Result<std::optional<MedicalAidDetails>>::failure(scan.outcome());
    const Table& aids = *scan.value().table;
    const QList<int>& columns = scan.value().columns;

    // In `columns`, index 0 is the key, 1 the name, and 2 onward the detail columns in
    // detailColumns() order, matching the list passed to scan.
    qsizetype last = -1;
    for (qsizetype row = 0; row < aids.rowCount(); ++row) {
        if (aids.equals(row, columns.at(0), key))
            last = row;
    }
    if (last < 0)
        return Result<std::optional<MedicalAidDetails>>::success(std::nullopt);

    MedicalAidDetails details;
    details.name = aids.text(last, columns.at(1));
    details.fields.reserve(detailColumns().size());
    for (qsizetype i = 2; i < columns.size(); ++i)
        details.fields << aids.text(last, columns.at(i));
    return Result<std::optional<MedicalAidDetails>>::success(std::move(details));
}

// Only the name is put in quotes; the key is inserted as given.
QString MedicalAidCatalog::detailsNotRecorded(const QString& name)
{
    return QStringLiteral("Medical aid details are not recorded for \"%1\" in the practice "
                          "database.")
        .arg(name);
}

QString MedicalAidCatalog::detailsNotRecordedForKey(const QString& key)
{
    return QStringLiteral("Medical aid details are not recorded for the key %1 in the practice "
                          "database.")
        .arg(key);
}
