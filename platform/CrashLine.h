#pragma once

#include <atomic>
#include <cstddef>

// The one line a crash handler writes into the log, shared by each system's handler. What uses
// it runs inside a crash: no allocation, no locks, no stdio; only a write on a descriptor opened
// before.
namespace CrashLine {

struct Line
{
    char text[256];
    std::size_t size = 0;

    void add(const char* s)
    {
        while (*s && size < sizeof(text) - 1)
            text[size++] = *s++;
    }
    void addNumber(unsigned long long value, unsigned base = 10, int width = 0)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value > 0 && count < 24);
        while (count < width && count < 24)
            digits[count++] = '0';
        while (count > 0 && size < sizeof(text) - 1)
            text[size++] = digits[--count];
    }
};

// The time as every log line begins with it, in UTC, then the crash's level and area.
void addTime(Line& line, long long seconds, long milliseconds);

// The log's descriptor at this moment, -1 when there is none (or no log any more).
int descriptor();
void keep(const std::atomic_int* descriptor);

} // namespace CrashLine
