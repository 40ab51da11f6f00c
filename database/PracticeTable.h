#pragma once

#include <cstddef>

// Which practice table: the identity the program names a table by (its progress at start-up,
// its place in the session's data, the watchdog's message), whatever the table's name is in the
// practice database.
enum class PracticeTable
{
    IcdCodes,
    Stock,
    Suppliers,
    Stores,
    MedicalAids,
};
inline constexpr std::size_t kPracticeTableCount = 5;

constexpr std::size_t indexOf(PracticeTable table)
{
    return static_cast<std::size_t>(table);
}
