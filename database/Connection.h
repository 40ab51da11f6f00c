#pragma once

#include "core/Result.h"
#include "database/ConnectionFailure.h"
#include "database/Table.h"
#include "settings/Settings.h"

#include <QDeadlineTimer>
#include <QString>
#include <memory>

// The one read-only connection to the practice database. With a server configured it goes
// through ODBC (FreeTDS on Linux); otherwise it opens a SQLite practice file, by default the
// demo database that ships beside the program. SQLite has no schemas, so a SQLite file answers
// to the server's table names ("dbo.Stores") with its own tables. Nothing is ever created
// beside a SQLite file or in its place. Every read waits at most the settings' query time-out
// for a lock or a stalled server.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Outcome open(const DatabaseSettings& settings);
    bool isOpen() const;
    // True while the built-in demo database is in use.
    bool isDemo() const { return m_demo; }
    // Which database this is, for text/ to name; never holds a password.
    const DatabaseName& which() const { return m_which; }

    // Reads a whole table, every row and every column. Names are our own fixed identifiers,
    // quoted by the driver; nothing typed by a user ever reaches SQL.
    Result<Table> readTable(const QString& schema, const QString& table) const;
    // Whether the table is there and readable, without reading a row. Fails with the same
    // same reason as readTable() would.
    Outcome checkTable(const QString& schema, const QString& table) const;

    static QString demoDatabasePath();

private:
    Outcome openChosen(const DatabaseSettings& settings);
    Outcome openSqliteFile(const QString& path);
    Outcome openOdbc(const DatabaseSettings& settings);
    Outcome readFailure(const QString& shownName, const class QSqlError& error) const;
    ConnectionFailure failed(ConnectionFailure::Why why) const;
    ConnectionFailure failed(ConnectionFailure::Why why, const class QSqlError& error) const;
    QString loggedName() const;
    static QString loggedFailure(const Outcome& failure);
    QString tableSource(const QString& schema, const QString& table) const;
    bool limitTime(const class QSqlQuery& query) const;
    void startReadClock() const;
    void waitAtMostTheRest() const;

    QString m_name;
    DatabaseName m_which;
    QString m_secret; // scrubbed from every error text
    bool m_demo = false;
    bool m_sqlite = false; // SQLite's own schema: no "dbo"
    bool m_odbc = false;   // statements take a query time-out
    int m_queryTimeoutSeconds = 30;
    mutable QDeadlineTimer m_readDeadline;              // the time one table's read may still take
    std::unique_ptr<class QTemporaryDir> m_privateCopy; // see openSqliteFile()
};
