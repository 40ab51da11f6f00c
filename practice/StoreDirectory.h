#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"

#include <QList>
#include <QString>
#include <QStringList>

// One buying group of the store directory, in the order the screen offers them.
struct BuyingGroup
{
    QString name;     // as offered to the user, e.g. "Glasswell"
    QString code;     // the BuyingGroup column's value, e.g. "GW"
    QString logoFile; // in the Imagery folder
    QString notice;   // shown above the stores; empty for most groups
};

// The store directory's rules: which stores a buying group lists and what the detail of a
// chosen store says, read from the stores table.
class StoreDirectory
{
public:
    explicit StoreDirectory(const PracticeData& data) : m_data(data) {}

    static const QList<BuyingGroup>& buyingGroups();

    // The names of the group's stores, in table order, duplicates kept.
    Result<QStringList> storeNames(const QString& groupCode) const;
    // The detail of every store with this name, in any group, in table order: one block of
    // paragraphs per store, led by a closure line where the store is marked inactive (a stored
    // 0; unknown or any other state is not). A carriage return inside a paragraph starts a
    // further one, as the detail box shows it.
    Result<QStringList> storeDetails(const QString& storeName) const;

private:
    Result<PracticeData::Scan> scan(const QStringList& columns) const;

    const PracticeData& m_data;
};
