#include "database/Session.h"

const QList<Session::TableSpec>& Session::tableSpecs()
{
    static const QList<TableSpec> specs = {
        {ICD, QStringLiteral("dbo"), QStringLiteral("Codes_ICD"),
         QStringLiteral("Getting Pellora ICD-10 Codes")},
        {Stock, QStringLiteral("dbo"), QStringLiteral("Stock_FieldsStd"),
         QStringLiteral("Getting Pellora Stock Index")},
        {Suppliers, QStringLiteral("dbo"), QStringLiteral("Stock_Supplier"),
         QStringLiteral("Getting Pellora Stock Suppliers")},
        {Stores, QStringLiteral("dbo"), QStringLiteral("Stores"),
         QStringLiteral("Getting Pellora Stores")},
        {MedicalAid, QStringLiteral("dbo"), QStringLiteral("Sec_MedicalAid"),
         QStringLiteral("Getting Pellora Medical Aid Index")},
    };
    return specs;
}

Outcome Session::open(const DatabaseSettings& settings, const Progress& progress)
{
    if (m_connection)
        return Outcome::success();
    auto connection = std::make_unique<Connection>();
    const Outcome connected = connection->open(settings);
    if (!connected)
        return connected;
    m_connection = std::move(connection);

    for (const TableSpec& spec : tableSpecs()) {
        if (progress)
            progress(spec.progressText);
        Result<Table> read = m_connection->readTable(spec.schema, spec.name);
        if (!read)
            return read.outcome();
        m_tables[spec.id] = std::make_unique<Table>(std::move(read).value());
    }
    return Outcome::success();
}
