// How long the local copy of the look-up tables takes to write (in the background, after a good
// start) and to read back whole (before it is offered), beside the start-up read of the same
// practice data, and how big it is. Reading it back is what a start-up from the copy costs; its
// anchor is the start-up from a SQLite practice file of the same rows, in time and in memory
// (RSS growth while holding what was read). Times are the median of at least five rounds, the
// two alternating, with their spread (lowest-highest).
//
// Run: bench_local_copy [--data DIR] [scale ...]   (default scales 1 and 10)

#include "PracticeGenerator.h"
#include "bench/Figures.h"
#include "database/LocalCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Memory the process holds, freed heap handed back first.
qint64 residentBytes()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : -1;
}

QString shown(const Figure& figure)
{
    return QStringLiteral("%1 ms (%2-%3)")
        .arg(figure.median, 7, 'f', 0)
        .arg(figure.low, 0, 'f', 0)
        .arg(figure.high, 0, 'f', 0);
}

bool runScale(const QString& dataDir, int scale)
{
    const PracticeGenerator generator(scale);
    const QString path =
        QDir(dataDir).filePath(QStringLiteral("practice-scale-%1.sqlite").arg(scale));
    if (!QFileInfo::exists(path)) {
        const Outcome written = generator.write(path);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(written.message()));
            return false;
        }
    }
    DatabaseSettings practice;
    practice.sqliteFile = path;
    Result<PracticeData> live = PracticeData::load(practice);
    if (!live) {
        std::fprintf(stderr, "%s\n", qPrintable(live.message()));
        return false;
    }
    // As if read from a server: only then is a copy kept.
    QTemporaryDir folder;
    DatabaseSettings server;
    server.server = QStringLiteral("BENCH");
    const LocalCopy copy(folder.path(), server);
    Outcome written = Outcome::success();
    const Figure write = roundsMs(5, [&] { written = copy.write(live.value()); });
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message()));
        return false;
    }
    live = Result<PracticeData>::failure(QString());

    // Alternating rounds, so that both see the same state of the machine.
    QList<double> loads;
    QList<double> reads;
    Result<PracticeData> back = Result<PracticeData>::failure(QString());
    for (int round = 0; round < 7; ++round) {
        loads << timeMs([&] { live = PracticeData::load(practice); });
        live = Result<PracticeData>::failure(QString());
        reads << timeMs([&] { back = copy.read(); });
        if (!back) {
            std::fprintf(stderr, "%s\n", qPrintable(back.message()));
            return false;
        }
        back = Result<PracticeData>::failure(QString());
    }
    qint64 before = residentBytes();
    live = PracticeData::load(practice);
    const qint64 liveBytes = residentBytes() - before;
    live = Result<PracticeData>::failure(QString());
    before = residentBytes();
    back = copy.read();
    const qint64 backBytes = residentBytes() - before;
    const Figure load(loads);
    const Figure read(reads);
    std::printf("Scale %d (%lld codes, %lld stores, %lld aids):\n"
                "  start-up from the copy (checked, read whole)  %-24s %7.1f MiB held\n"
                "  anchor: start-up from the practice file       %-24s %7.1f MiB held\n"
                "  copy / practice file                          %7.2fx time   %7.2fx memory\n"
                "  copy written (in the background)              %-24s %7.1f MiB file\n",
                scale, qlonglong(generator.codeCount()), qlonglong(PracticeGenerator::storeCount()),
                qlonglong(PracticeGenerator::aidCount()), qPrintable(shown(read)),
                backBytes / 1048576.0, qPrintable(shown(load)), liveBytes / 1048576.0, read / load,
                double(backBytes) / double(std::max<qint64>(1, liveBytes)),
                qPrintable(shown(write)), double(QFileInfo(copy.path()).size()) / 1048576.0);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTemporaryDir scratch;
    QString dataDir = scratch.path();
    const qsizetype data = arguments.indexOf(QStringLiteral("--data"));
    if (data >= 0 && data + 1 < arguments.size()) {
        dataDir = arguments.at(data + 1);
        arguments.remove(data, 2);
    }
    QList<int> scales;
    for (const QString& argument : arguments)
        scales << argument.toInt();
    if (scales.isEmpty())
        scales = {1, 10};
    for (const int scale : scales) {
        if (scale < 1 || !runScale(dataDir, scale))
            return 1;
    }
    return 0;
}
