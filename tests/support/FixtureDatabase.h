#pragma once

#include "settings/Settings.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small SQLite practice file made for one test: the five practice tables (empty unless the
// test fills them) plus whatever statements the test adds. Removed when the fixture goes.
class FixtureDatabase
{
public:
    FixtureDatabase();

    // Creates the file from the standard empty tables and then `statements`. On failure the
    // test is told why through QWARN and false is returned.
    bool create(const QStringList& statements = {});
    bool create(const QStringList& schema, const QStringList& statements);

    QString path() const { return m_path; }
    // Settings that open this file instead of the demo database.
    AppSettings settings() const;

    // The five practice tables with the columns the program reads, declared without types so
    // each value keeps the type the test gives it.
    static QStringList standardSchema();
    // The same with one column left out of one table.
    static QStringList standardSchemaWithout(const QString& table, const QString& column);

private:
    QTemporaryDir m_dir;
    QString m_path;
};
