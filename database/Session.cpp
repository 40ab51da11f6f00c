/*
 * Opens the practice session: it connects first, then reads each table from a fixed list, in list
 * order, into the slot its id names. A progress callback, if one is given, gets each table's text
 * before that table is read.
 */
#include "database/Session.h"

const QList<Session::PracticeTable>& Session::practiceTables()
{
    // The list is built on the first call and shared after. Its order is the order in which open()
    // reads and reports the tables.
    static const QList<PracticeTable> tables = {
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
    return tables;
}

Outcome Session::open(const DatabaseSettings& settings, const Progress& progress)
{
    // Once a connection is held, a later call returns at once and reads nothing again.
    if (m_connection)
        return Outcome::success();
    auto connection = std::make_unique<Connection>();
    const Outcome connected = connection->open(settings);
    if (!connected)
        return connected;
    // The connection is kept only after it opens, so isOpen() stays false when connecting fails.
    m_connection = std::move(connection);

    for (const PracticeTable& entry : practiceTables()) {
        if (progress)
            progress(entry.progressText);
        Result<Table> read = m_connection->readTable(entry.schema, entry.name);
        if (!read)
            return read.outcome();
        // Each table goes in the slot its id names, not the slot of its place in the list.
        m_tables[entry.id] = std::make_unique<Table>(std::move(read).value());
    }
    return Outcome::success();
}
