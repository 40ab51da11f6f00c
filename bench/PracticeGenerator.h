#pragma once

#include "core/Result.h"

#include <QString>

// Writes a SQLite practice file of a chosen size, with the demo database's tables and columns
// and values like a real practice's: realistic ICD-10 descriptions, stock of thirty columns,
// NULLs, numbers (also in columns declared without a type, as older files keep them),
// duplicates and non-ASCII text. The same scale always gives the same file.
//
// Scale 1 is a large practice: 41,000 ICD-10 codes, 200,000 stock rows, 2,000 suppliers,
// 500 stores and 300 medical aids. Codes and stock grow with the scale; the rest stays.
class PracticeGenerator
{
public:
    explicit PracticeGenerator(int scale) : m_scale(scale) {}

    qsizetype codeCount() const { return 41000LL * m_scale; }
    qsizetype stockCount() const { return 200000LL * m_scale; }
    static constexpr qsizetype supplierCount() { return 2000; }
    static constexpr qsizetype storeCount() { return 500; }
    static constexpr qsizetype aidCount() { return 300; }

    // Writes the file at `path`, replacing any file there; a failed write leaves none.
    Outcome write(const QString& path) const;

private:
    int m_scale;
};
