// How long the local copy of the look-up tables takes to write (in the background, after a good
// start) and to read back whole (before it is offered), beside the start-up read of the same
// practice data, and how big it is. Reading it back is what a start-up from the copy costs; its
// anchor is the start-up from a SQLite practice file of the same rows, in time and in memory
// (RSS growth while holding what was read). Times are the median of at least five rounds, the
// two alternating, with their spread (lowest-highest). Then the same two start-ups as the desk
// has them: the program built as main builds it, its question answered and the copy taken once
// the server is found gone, in time and in the process's growth at its peak and after.
//
// Run: bench_local_copy [--data DIR] [scale ...]   (default scales 1 and 10)

#include "PracticeGenerator.h"
#include "TdsServer.h"
#include "app/Program.h"
#include "app/StartupSequence.h"
#include "bench/Figures.h"
#include "bench/ProcessMemory.h"
#include "database/LocalCopy.h"
#include "messageboxes/MessageBoxes.h"
#include "text/DatabaseTexts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// The start-up as the desk has it: the program built as main builds it, the question answered
// Yes and, when the copy is offered, the copy taken; timed from the start-up's first step to
// its end. `peak` and `held` get the process's growth at its highest and after it (freed heap
// handed back first).
double deskStartup(const AppSettings& settings, const QString& copyFolder, qint64& peak,
                   qint64& held)
{
    QTemporaryDir home;
    MessageBoxes::setResponder([](const MessageBoxes::Shown& box) {
        if (box.kind == MessageBoxes::Kind::Confirm)
            return MessageBoxes::Answer::Yes;
        return box.choice.isEmpty() ? MessageBoxes::Answer::Ok : MessageBoxes::Answer::Choice;
    });
    const qint64 before = residentBytes();
    resetPeak();
    double ms = 0;
    {
        const Program program(settings, home.filePath(QStringLiteral("settings.ini")), nullptr,
                              copyFolder, home.path(), nullptr);
        QSignalSpy finished(&program.startup(), &StartupSequence::finished);
        ms = timeMs([&] {
            program.startup().run();
            if (finished.isEmpty())
                finished.wait(600000);
        });
        peak = peakBytes() - before;
        held = residentBytes() - before;
    }
    MessageBoxes::clearResponder();
    MessageBoxes::clearShown();
    return ms;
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
            std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(written)));
            return false;
        }
    }
    DatabaseSettings practice;
    practice.sqliteFile = path;
    Result<PracticeData> live = PracticeData::load(practice);
    if (!live) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(live)));
        return false;
    }
    // The copy is written from a session over FreeTDS from the tests' peer that speaks SQL
    // Server's protocol, serving the same file, as the desk's copy is written from its server:
    // its values are typed as that driver hands them over, not as SQLite does.
    QTemporaryDir folder;
    TdsServer peer(path);
    DatabaseSettings server;
    Result<PracticeData> fromServer = Result<PracticeData>::failure(QString());
    if (TdsServer::missingReason().isEmpty() && peer.start()) {
        server = peer.settings();
        server.queryTimeoutSeconds = 900; // the peer encodes each table on first use
        fromServer = PracticeData::load(server);
    }
    if (!fromServer) {
        std::fprintf(stderr, "no session from the peer (%s): the copy is written from the file\n",
                     qPrintable(TdsServer::missingReason()));
        server = DatabaseSettings();
        server.server = QStringLiteral("127.0.0.1");
        server.port = 1; // nothing listens there: the start-up below finds no server
    }
    const PracticeData& source = fromServer ? fromServer.value() : live.value();
    const LocalCopy copy(folder.path(), server);
    Outcome written = Outcome::success();
    const Figure write = roundsMs(5, [&] { written = copy.write(source); });
    fromServer = Result<PracticeData>::failure(QString());
    if (!written) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(written)));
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
            std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(back)));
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
    back = Result<PracticeData>::failure(QString());

    // The same two start-ups as the desk has them, server gone: the copy's includes loading
    // the ODBC driver and finding no server first.
    peer.stop();
    AppSettings fromFile;
    fromFile.database.sqliteFile = path;
    AppSettings fromCopy;
    fromCopy.database = server;
    QList<double> fileStarts;
    QList<double> copyStarts;
    qint64 filePeak = 0;
    qint64 fileHeld = 0;
    qint64 copyPeak = 0;
    qint64 copyHeld = 0;
    for (int round = 0; round < 5; ++round) {
        fileStarts << deskStartup(fromFile, QString(), filePeak, fileHeld);
        copyStarts << deskStartup(fromCopy, folder.path(), copyPeak, copyHeld);
    }
    const Figure fileStart(fileStarts);
    const Figure copyStart(copyStarts);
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
    std::printf("  the desk's start-up from the copy, no server   %-24s %7.1f MiB peak %7.1f held\n"
                "  anchor: the desk's start-up from the file     %-24s %7.1f MiB peak %7.1f held\n"
                "  copy / practice file                          %7.2fx time   %7.2fx peak %5.2fx "
                "held\n",
                qPrintable(shown(copyStart)), copyPeak / 1048576.0, copyHeld / 1048576.0,
                qPrintable(shown(fileStart)), filePeak / 1048576.0, fileHeld / 1048576.0,
                copyStart / fileStart, double(copyPeak) / double(std::max<qint64>(1, filePeak)),
                double(copyHeld) / double(std::max<qint64>(1, fileHeld)));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    const QApplication app(argc, argv);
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
