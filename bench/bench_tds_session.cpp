// The session open over FreeTDS against SQL Server's wire protocol, beside its anchor: a bare
// QODBC forward-only fetch, every value, of the same tables over the same driver from the same
// peer (tests/support/tds_server.py on loopback). Five rounds each, the two alternating, after
// one warm-up that lets the peer encode its rows; the median and the spread (fastest to
// slowest).
// Run: bench_tds_session [--data DIR] [scale]   (default scale 10)

#include "TdsServer.h"
#include "bench/PracticeGenerator.h"
#include "database/ConnectionString.h"
#include "database/PracticeData.h"
#include "text/DatabaseTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRounds = 5;
volatile qsizetype g_sink = 0;

struct Figures
{
    double median, fastest, slowest;
};

Figures figures(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return {times.at(times.size() / 2), times.first(), times.last()};
}

double timeMs(const std::function<bool()>& run)
{
    QElapsedTimer timer;
    timer.start();
    return run() ? timer.nsecsElapsed() / 1e6 : -1;
}

// What the session reads whole at start-up, and the tables it only checks.
bool bareFetch(const DatabaseSettings& settings)
{
    const QString name = QStringLiteral("bare");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        db.setDatabaseName(ConnectionString::odbc(settings));
        ok = db.open();
        for (const PracticeData::Source& source : PracticeData::sources()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            ok = ok &&
                 query.exec(QStringLiteral("SELECT * FROM dbo.") + source.name +
                            (source.readOnFirstUse ? QStringLiteral(" WHERE 1=0") : QString()));
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    g_sink = g_sink + query.value(i).isValid();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void line(const char* what, const Figures& f, double anchor)
{
    std::printf("  %-44s median %8.1f ms  spread %8.1f - %8.1f ms  %5.2fx\n", what, f.median,
                f.fastest, f.slowest, anchor > 0 ? f.median / anchor : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath("bench-data");
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--data")) {
        dataDir = arguments.at(1);
        arguments = arguments.mid(2);
    }
    const int scale = arguments.isEmpty() ? 10 : arguments.first().toInt();
    if (const QString missing = TdsServer::missingReason(); !missing.isEmpty() || scale < 1) {
        std::fprintf(stderr, "cannot run: %s\n", qPrintable(missing));
        return 1;
    }
    QDir().mkpath(dataDir);
    const PracticeGenerator generator(scale);
    const QString path =
        QDir(dataDir).filePath(QStringLiteral("practice-scale-%1.sqlite").arg(scale));
    if (!QFileInfo::exists(path)) {
        if (const Outcome written = generator.write(path); !written) {
            std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(written)));
            return 1;
        }
    }
    TdsServer server(path);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.errorString()));
        return 1;
    }
    const DatabaseSettings settings = server.settings();
    QElapsedTimer warm;
    warm.start();
    // The peer encodes each table on first use, which at scale takes longer than a read may.
    DatabaseSettings patient = settings;
    patient.queryTimeoutSeconds = 900;
    const Result<PracticeData> first = PracticeData::load(patient);
    if (!first) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(first)));
        return 1;
    }
    std::printf("Session over FreeTDS (TDS %s) from the test peer, scale %d: %lld ICD-10 codes, "
                "%lld stores, %lld medical aids read whole (warm-up with the peer's encoding: "
                "%.1f s)\n",
                qPrintable(settings.tdsVersion), scale,
                qlonglong(first.value().table(PracticeTable::IcdCodes)->rowCount()),
                qlonglong(first.value().table(PracticeTable::Stores)->rowCount()),
                qlonglong(first.value().table(PracticeTable::MedicalAids)->rowCount()),
                warm.elapsed() / 1000.0);
    // The two alternate, so that a machine shared with other work weighs on both alike.
    QList<double> bareTimes, sessionTimes;
    for (int i = 0; i < kRounds; ++i) {
        bareTimes << timeMs([&] { return bareFetch(settings); });
        sessionTimes << timeMs([&] { return PracticeData::load(settings).ok(); });
        if (bareTimes.last() < 0 || sessionTimes.last() < 0) {
            std::fprintf(stderr, "a round failed\n%s\n", qPrintable(server.log()));
            return 1;
        }
    }
    const Figures bare = figures(bareTimes);
    const Figures session = figures(sessionTimes);
    line("bare QODBC forward-only fetch (anchor)", bare, bare.median);
    line("session open (PracticeData::load)", session, bare.median);
    return 0;
}
