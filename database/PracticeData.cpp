/*
 * Builds and serves the session's practice tables, each held in the m_tables slot given by
 * indexOf(table). load() opens one Connection and walks sources() in order: a readOnFirstUse table
 * is only checked and wrapped in a LazyTable that reads it later, while the rest are read whole at
 * once. fromCopy() fills only the slots it is given. Every accessor goes through read(), which
 * fails with a TableFailure for an empty slot and otherwise asks the LazyTable for the table.
 */
#include "database/PracticeData.h"

#include "core/Logging.h"
#include "database/Connection.h"

#include <algorithm>

const QList<PracticeData::Source>& PracticeData::sources()
{
    // This order is the order load() reads and reports them. The last field is readOnFirstUse, so
    // only Stock and Suppliers are deferred, and only the other three go into a local copy.
    static const QList<Source> tables = {
        {PracticeTable::IcdCodes, QStringLiteral("dbo"), QStringLiteral("Codes_ICD"), false},
        {PracticeTable::Stock, QStringLiteral("dbo"), QStringLiteral("Stock_FieldsStd"), true},
        {PracticeTable::Suppliers, QStringLiteral("dbo"), QStringLiteral("Stock_Supplier"), true},
        {PracticeTable::Stores, QStringLiteral("dbo"), QStringLiteral("Stores"), false},
        {PracticeTable::MedicalAids, QStringLiteral("dbo"), QStringLiteral("Sec_MedicalAid"),
         false},
    };
    return tables;
}

const PracticeData::Source& PracticeData::source(PracticeTable table)
{
    // Every table has its source: sources() lists them all.
    return *std::find_if(sources().begin(), sources().end(),
                         [table](const Source& candidate) { return candidate.table == table; });
}

Result<PracticeData> PracticeData::load(const DatabaseSettings& settings, const Progress& progress)
{
    Connection connection;
    const Outcome connected = connection.open(settings);
    if (!connected)
        return Result<PracticeData>::failure(connected);

    PracticeData data;
    data.m_which = connection.which();
    data.m_demo = connection.isDemo();
    for (const Source& source : sources()) {
        if (progress)
            progress(source.table);
        if (source.readOnFirstUse) {
            // A table that is not there fails now, as it would if it were read.
            const Outcome there = connection.checkTable(source.schema, source.name);
            if (!there)
                return Result<PracticeData>::failure(there);
            // The LazyTable is built from the settings, schema and name, so it can read the table
            // when it is first asked for.
            data.m_tables[indexOf(source.table)] =
                std::make_shared<const LazyTable>(settings, source.schema, source.name);
            continue;
        }
        // Any failed read ends the whole load, so no PracticeData is returned with a shown table
        // missing.
        Result<Table> read = connection.readTable(source.schema, source.name);
        if (!read)
            return Result<PracticeData>::failure(read.outcome());
        data.m_tables[indexOf(source.table)] =
            std::make_shared<const LazyTable>(std::move(read).value());
    }
    // Stamped after every shown table has been read. Deferred tables are read later than this
    // time.
    data.m_readAt = QDateTime::currentDateTimeUtc();
    data.m_loaded = true;
    return Result<PracticeData>::success(std::move(data));
}

PracticeData PracticeData::fromCopy(std::array<std::optional<Table>, kPracticeTableCount> tables,
                                    DatabaseName copy)
{
    PracticeData data;
    // A slot left as nullopt stays null, and because m_copy is set, read() reports it as
    // NotInCopy.
    for (size_t id = 0; id < tables.size(); ++id) {
        if (tables[id])
            data.m_tables[id] = std::make_shared<const LazyTable>(std::move(*tables[id]));
    }
    // readAt is taken before `copy` is moved into m_which, because afterwards it would be read
    // from a moved-from value.
    data.m_readAt = copy.readAt;
    data.m_which = std::move(copy);
    data.m_copy = true;
    data.m_loaded = true;
    return data;
}

Outcome PracticeData::notAvailable(PracticeTable id, bool named) const
{
    // A copy keeps only what the screens show; the other tables need the practice database.
    return Outcome::because(
        TableFailure{m_copy ? TableFailure::Why::NotInCopy : TableFailure::Why::NotLoaded, id,
                     named ? source(id).shownName() : QString()});
}

Result<const Table*> PracticeData::read(PracticeTable id) const
{
    const std::shared_ptr<const LazyTable>& table = m_tables.at(indexOf(id));
    if (!table) {
        return Result<const Table*>::failure(notAvailable(id, true));
    }
    return table->read();
}

const Table* PracticeData::table(PracticeTable id) const
{
    return read(id).value();
}

std::shared_ptr<const Table> PracticeData::sharedTable(PracticeTable id) const
{
    const Table* found = table(id);
    if (!found)
        return nullptr;
    // This is the aliasing constructor: the pointer shares ownership of the LazyTable slot but
    // points at the Table inside it, so the table outlives this session while any copy of the
    // pointer is held.
    return std::shared_ptr<const Table>(m_tables.at(indexOf(id)), found);
}

Result<PracticeData::Scan> PracticeData::scan(PracticeTable id, const QStringList& columns) const
{
    const auto failed = [id](const Outcome& why) {
        const QByteArray table = source(id).shownName().toUtf8();
        // Any reason that is not a TableFailure is logged as the table being unreadable, with its
        // details.
        if (why.reason().metaType() != QMetaType::fromType<TableFailure>()) {
            qCWarning(logSearch, "the table %s cannot be searched: it could not be read. %s",
                      table.constData(), qUtf8Printable(why.details()));
        } else if (const TableFailure failure = why.reason().value<TableFailure>();
                   failure.why == TableFailure::Why::NoColumn) {
            qCWarning(logSearch, "the table %s cannot be searched: it lacks the column %s",
                      table.constData(), qUtf8Printable(failure.column));
        } else {
            // Any other TableFailure, such as NotInCopy or NotLoaded, is logged as the table being
            // missing from the session.
            qCWarning(logSearch, "the table %s cannot be searched: it is not in this session",
                      table.constData());
        }
        return Result<Scan>::failure(why);
    };
    // This is checked before read() so the failure names the table only by its kind, with `named`
    // false, as Scan promises.
    if (!m_tables.at(indexOf(id)))
        return failed(notAvailable(id, false));
    const Result<const Table*> read = this->read(id);
    if (!read)
        return failed(read.outcome());
    const Table* found = read.value();
    const Result<QList<int>> indexes = found->columns(columns);
    if (!indexes)
        return failed(indexes.outcome());
    return Result<Scan>::success(Scan{found, indexes.value()});
}
