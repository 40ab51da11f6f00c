// How long the local copy of the look-up tables takes to write (in the background, after a good
// start) and to read back whole (before it is offered), beside the start-up read of the same
// practice data, and how big it is.
//
// Run: bench_local_copy [--data DIR] [scale ...]   (default scales 1 and 10)

#include "PracticeGenerator.h"
#include "database/LocalCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The fastest of a few runs, in milliseconds; false from `work` ends the runs.
template <typename Work> double fastest(int rounds, Work work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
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
    const double load = fastest(3, [&] {
        live = PracticeData::load(practice);
        return live.ok();
    });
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
    const double write = fastest(3, [&] {
        written = copy.write(live.value());
        return written.ok();
    });
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(written.message()));
        return false;
    }
    Result<PracticeData> back = copy.read();
    const double read = fastest(3, [&] {
        back = copy.read();
        return back.ok();
    });
    if (!back) {
        std::fprintf(stderr, "%s\n", qPrintable(back.message()));
        return false;
    }
    std::printf("Scale %d (%lld codes, %lld stores, %lld aids):\n"
                "  start-up read of the practice file                   %8.0f ms\n"
                "  copy written (three tables, in the background)      %8.0f ms\n"
                "  copy checked and read whole (before the offer)       %8.0f ms\n"
                "  copy file                                            %8.1f MiB\n",
                scale, qlonglong(generator.codeCount()),
                qlonglong(PracticeGenerator::storeCount()),
                qlonglong(PracticeGenerator::aidCount()), load, write, read,
                double(QFileInfo(copy.path()).size()) / (1024.0 * 1024.0));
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
