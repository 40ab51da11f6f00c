#pragma once

#include "core/Result.h"
#include "database/ConnectionFailure.h"
#include "database/LazyTable.h"
#include "database/PracticeTable.h"
#include "database/Table.h"
#include "database/TableFailure.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The practice database as this session holds it, never written back: the tables the screens
// show are read whole at start-up; the others are only checked there (they exist, with their
// columns) and read when something first asks for them. Screens get it as a const reference,
// a read-only view that stays valid for the program's life; until the practice database is
// loaded every table is missing. Copies share the tables.
class PracticeData
{
public:
    struct Source
    {
        PracticeTable table;
        QString schema;
        QString name;
        bool readOnFirstUse; // only checked at start-up
        // "dbo.Stores": the name the table goes by in messages.
        QString shownName() const { return schema + QLatin1Char('.') + name; }
    };
    // The tables in the order they are read.
    static const QList<Source>& sources();
    static const Source& source(PracticeTable table);

    using Progress = std::function<void(PracticeTable table)>;

    // Connects with the settings and reads or checks every table in turn, reporting each one
    // before it. The connection is used only in the calling thread and closed
    // before this returns.
    static Result<PracticeData> load(const DatabaseSettings& settings,
                                     const Progress& progress = {});

    // The tables the screens show, read from somewhere other than the practice database (its
    // local copy): the session has those alone, and `copy` says where they came from.
    static PracticeData fromCopy(std::array<std::optional<Table>, kPracticeTableCount> tables,
                                 DatabaseName copy);

    bool isLoaded() const { return m_loaded; }
    // True while the built-in demo database is in use.
    bool isDemo() const { return m_demo; }
    // True when the tables come from a local copy, not from the practice database itself.
    bool isCopy() const { return m_copy; }
    // When the tables were read from the practice database (UTC); for a copy, when the copy's
    // were.
    const QDateTime& readAt() const { return m_readAt; }
    // Which database this is, for text/ to name: never holds a password.
    const DatabaseName& which() const { return m_which; }

    // The table, read first if it is one read on first use (through a connection of its own
    // in the calling thread). Fails while the practice database is not loaded and when the
    // table cannot be read.
    Result<const Table*> read(PracticeTable id) const;
    // The same, null where read() fails.
    const Table* table(PracticeTable id) const;
    // The table, kept alive by the pointer for as long as it is held: for work in another
    // thread that may outlast this session's data. Null where read() fails.
    std::shared_ptr<const Table> sharedTable(PracticeTable id) const;
    // A table with the indexes of the columns a scan reads, looked up once before the scan.
    // Fails for a table this session does not have (a TableFailure naming the table by its
    // kind) and for a column the table lacks, so a scan never stops half way.
    struct Scan
    {
        const Table* table = nullptr;
        QList<int> columns;
    };
    Result<Scan> scan(PracticeTable id, const QStringList& columns) const;

private:
    // Why a table this session lacks cannot be had; `named` names it as the database does.
    Outcome notAvailable(PracticeTable id, bool named) const;

    std::array<std::shared_ptr<const LazyTable>, kPracticeTableCount> m_tables;
    DatabaseName m_which;
    QDateTime m_readAt;
    bool m_demo = false;
    bool m_copy = false;
    bool m_loaded = false;
};
