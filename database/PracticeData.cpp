#include "database/PracticeData.h"

#include "database/Connection.h"

const QList<PracticeData::Source>& PracticeData::sources()
{
    static const QList<Source> tables = {
        {IcdCodes, QStringLiteral("dbo"), QStringLiteral("Codes_ICD"),
         QStringLiteral("Getting Pellora ICD-10 Codes")},
        {Stock, QStringLiteral("dbo"), QStringLiteral("Stock_FieldsStd"),
         QStringLiteral("Getting Pellora Stock Index")},
        {Suppliers, QStringLiteral("dbo"), QStringLiteral("Stock_Supplier"),
         QStringLiteral("Getting Pellora Stock Suppliers")},
        {Stores, QStringLiteral("dbo"), QStringLiteral("Stores"),
         QStringLiteral("Getting Pellora Stores")},
        {MedicalAids, QStringLiteral("dbo"), QStringLiteral("Sec_MedicalAid"),
         QStringLiteral("Getting Pellora Medical Aid Index")},
    };
    return tables;
}

Result<PracticeData> PracticeData::load(const DatabaseSettings& settings, const Progress& progress)
{
    Connection connection;
    const Outcome connected = connection.open(settings);
    if (!connected)
        return Result<PracticeData>::failure(connected);

    PracticeData data;
    data.m_description = connection.description();
    data.m_demo = connection.isDemo();
    for (const Source& source : sources()) {
        if (progress)
            progress(source.progressText);
        Result<Table> read = connection.readTable(source.schema, source.name);
        if (!read)
            return Result<PracticeData>::failure(read.outcome());
        data.m_tables[source.id].emplace(std::move(read).value());
    }
    data.m_loaded = true;
    return Result<PracticeData>::success(std::move(data));
}

const Table* PracticeData::table(TableId id) const
{
    const std::optional<Table>& table = m_tables.at(id);
    return table ? &*table : nullptr;
}

Result<PracticeData::Scan> PracticeData::scan(TableId id, const QString& what,
                                              const QStringList& columns) const
{
    const Table* found = table(id);
    if (!found) {
        return Result<Scan>::failure(
            QStringLiteral("The %1 table is not available: the practice database is not open "
                           "in this session.")
                .arg(what));
    }
    const Result<QList<int>> indexes = found->columns(columns);
    if (!indexes)
        return Result<Scan>::failure(indexes.message());
    return Result<Scan>::success(Scan{found, indexes.value()});
}
