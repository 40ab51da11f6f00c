#pragma once

#include "settings/Settings.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A SQL Server stand-in on 127.0.0.1 and a free port (tests/support/tds_server.py): it speaks
// TDS 7.x to FreeTDS's ODBC driver, checks the login and serves the tables of a SQLite file
// (a FixtureDatabase) as the practice database "Pellora". A column's SQL Server type is its
// declared type in that file. Modes make it fail as a real server can.
class TdsServer
{
public:
    struct Options
    {
        QString stallTable;            // stops sending halfway through this table's rows
        bool ignoreCancel = false;     // and then leaves the driver's cancel unanswered too
        QString closeTable;            // closes the connection halfway through this table
        bool demandEncryption = false; // asks for TLS at pre-login, which it cannot give
        quint16 browserPort = 0;       // answers SQL Server Browser requests on this UDP port
    };

    explicit TdsServer(QString fixturePath);
    TdsServer(QString fixturePath, Options options);
    ~TdsServer();
    TdsServer(const TdsServer&) = delete;
    TdsServer& operator=(const TdsServer&) = delete;

    // Why this machine cannot run the peer or reach it through FreeTDS; empty when it can.
    static QString missingReason();
    // Starts the peer and waits (bounded) until it listens; on failure errorString() says why.
    bool start();
    void stop();
    QString errorString() const { return m_error; }
    // What the peer was asked, one line a request ("batch: ...", "rpc: ...", "login: ...").
    QString log() const;

    quint16 port() const { return m_port; }
    static QString userName();
    static QString password();
    static QString databaseName();
    static QString instanceName();
    // The five practice tables with SQL Server's column types, for a FixtureDatabase (the peer
    // takes NVARCHAR(n) above 4000 as NVARCHAR(MAX), since SQLite reads no MAX), and rows with
    // non-ASCII text, NULLs, numbers and two medical aids of one name.
    static QStringList practiceSchema();
    static QStringList practiceRows();
    // Settings that open the practice database through FreeTDS as the peer's login.
    DatabaseSettings settings() const;

private:
    QString m_fixture;
    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// Skips the calling test function, saying why, where the TDS peer cannot be used here.
#define SKIP_WITHOUT_TDS()                                                                         \
    do {                                                                                           \
        const QString missing = TdsServer::missingReason();                                        \
        if (!missing.isEmpty())                                                                    \
            QSKIP(qPrintable(QStringLiteral("no TDS peer to test against: ") + missing));          \
    } while (false)
