/*
 * Holds, in an atomic, the pointer to the log's descriptor, which the crash handlers read, plus
 * the lock-free timestamp code both handlers share. keep() stores the pointer, and forget() stores
 * null, so descriptor() then yields -1 and the handlers write nothing.
 */
#include "platform/CrashLog.h"

#include "platform/CrashLine.h"

namespace {

// The pointer is kept, not the value, so a crash reads whatever descriptor the log has at that
// moment.
std::atomic<const std::atomic_int*> g_descriptor{nullptr};

} // namespace

namespace CrashLine {

// Without the C library's time functions (which may take locks): days since the epoch to a
// civil date.
void addTime(Line& line, long long seconds, long milliseconds)
{
    // Worked example: seconds 0 gives days 719468, era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306, monthIndex 10, day 1, month 1, year 369 + 1600 + 1 = 1970, so 1970-01-01.
    long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber((unsigned long long)year, 10, 4);
    line.add("-");
    line.addNumber((unsigned long long)month, 10, 2);
    line.add("-");
    line.addNumber((unsigned long long)day, 10, 2);
    line.add("T");
    line.addNumber((unsigned long long)(rest / 3600), 10, 2);
    line.add(":");
    line.addNumber((unsigned long long)(rest / 60 % 60), 10, 2);
    line.add(":");
    line.addNumber((unsigned long long)(rest % 60), 10, 2);
    line.add(".");
    line.addNumber((unsigned long long)milliseconds, 10, 3);
    // The level and area follow the time, so the crash line matches the log's other lines.
    line.add("Z critical frontwise.crash: ");
}

int descriptor()
{
    const std::atomic_int* descriptor = g_descriptor.load();
    // With no pointer kept, or after forget(), the result is -1.
    return descriptor ? descriptor->load() : -1;
}

void keep(const std::atomic_int* descriptor)
{
    g_descriptor.store(descriptor);
}

} // namespace CrashLine

void CrashLog::forget()
{
    CrashLine::keep(nullptr);
}
