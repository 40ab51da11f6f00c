#pragma once

#include "core/Result.h"
#include "database/Connection.h"
#include "database/Table.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

// The practice database session: one connection and five whole tables, read once when the
// session opens and held until the program ends. Nothing is ever written back.
class Session
{
public:
    enum TableId
    {
        ICD,
        Stock,
        Suppliers,
        Stores,
        MedicalAid,
        TableCount
    };

    struct PracticeTable
    {
        TableId id;
        QString schema;
        QString name;
        QString progressText; // shown while the table is read
    };
    // In the order they are read.
    static const QList<PracticeTable>& practiceTables();

    using Progress = std::function<void(const QString& text)>;

    // Connects, then reads each table in turn, reporting its progress text before it. Tables
    // read before a failure stay loaded.
    Outcome open(const DatabaseSettings& settings, const Progress& progress = {});

    bool isOpen() const { return m_connection != nullptr; }
    bool isDemo() const { return m_connection && m_connection->isDemo(); }
    // Null until the table has been read.
    Table* table(TableId id) const { return m_tables.at(id).get(); }

private:
    std::unique_ptr<Connection> m_connection;
    std::array<std::unique_ptr<Table>, TableCount> m_tables;
};
