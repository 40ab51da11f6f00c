#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

// What the process holds, as Linux tells it (-1 where /proc is not there).

// Memory the process holds, after handing freed heap back (unless told not to, to see what the
// program itself leaves with the allocator), so that growth is what is kept.
inline qint64 residentBytes(bool trimmed = true)
{
#ifdef __GLIBC__
    if (trimmed)
        malloc_trim(0);
#else
    Q_UNUSED(trimmed);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
#ifdef Q_OS_UNIX
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
#else
    const qint64 pageSize = 4096;
#endif
    return fields.size() > 1 ? fields.at(1).toLongLong() * pageSize : -1;
}

// The peak below starts again from what the process holds now.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The most memory the process has held since the last resetPeak().
inline qint64 peakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').at(0).toLongLong() * 1024;
    }
    return -1;
}
