// What the session and every screen action cost on a practice of real size, each figure beside
// an anchor measured in the same run on the same file:
//   - session open against a bare forward-only Qt SQL read of the tables the screens use;
//   - memory held (RSS growth) against the UTF-16 size of those tables' values as text;
//   - each screen action through the core rules against one bare pass over its table; opening
//   the ICD-10 code screen is timed on the screen itself (listing the codes, laying out and
//   painting its list) against a bare QTreeView over a bare model of the same rows, and the
//   time until its search, built off the GUI thread, is ready beside it; the search's memory
//   against the UTF-16 size of the codes and titles it indexes;
//   - freeing what the session holds, which is what leaving the program waits for.
// Run: bench_practice_scale [--data DIR] [scale ...]   (default scales 1 and 10; offscreen unless
// QT_QPA_PLATFORM says otherwise)
// Practice files are written by PracticeGenerator into DIR (default: bench-data beside the
// program) on first use and kept; each is read once before timing, so it is in the page cache.

#include "bench/Figures.h"
#include "bench/PracticeGenerator.h"
#include "bench/ProcessMemory.h"
#include "core/BackgroundTask.h"
#include "database/PracticeData.h"
#include "practice/CodeMemory.h"
#include "practice/IcdCodes.h"
#include "practice/MedicalAids.h"
#include "practice/Stores.h"
#include "screens/IcdCodeScreen.h"
#include "screens/TableRowsModel.h"
#include "text/DatabaseTexts.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QStringList kScreenTables = {"Codes_ICD", "Stores", "Sec_MedicalAid"};

volatile qsizetype g_sink = 0; // keeps the bare passes from being optimised away

double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

Figure median(const QList<double>& values)
{
    return Figure(values);
}

Figure medianMs(int repeats, const std::function<void()>& run)
{
    return roundsMs(repeats, run);
}

double mib(qint64 bytes)
{
    return bytes / 1048576.0;
}

void warmPageCache(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd())
        g_sink = g_sink + file.read(1 << 20).size();
}

// The anchor for the session: the tables the screens use, read forward-only through Qt SQL,
// every value fetched and dropped.
template <typename Cell> void bareRead(const QString& path, Cell cell)
{
    const QString name = QStringLiteral("bare");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        for (const QString& table : kScreenTables) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(QStringLiteral("SELECT * FROM ") + table);
            const int columns = query.record().count();
            while (query.next()) {
                for (int i = 0; i < columns; ++i)
                    cell(query.value(i));
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// The anchor for a screen action: one pass over every row of its table, reading one column.
void bareScan(const Table& table, int column)
{
    qsizetype valid = 0;
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        valid += table.value(row, column).isValid();
    g_sink = g_sink + valid;
}

// The anchor for opening the code screen: the same rows through the plainest model Qt offers
// room for, in a plain tree view with uniform row heights.
class BareCodes : public QAbstractTableModel
{
public:
    BareCodes(const Table& table, int code, int title)
        : m_table(table), m_code(code), m_title(title)
    {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_table.rowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 2;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_table.text(index.row(), index.column() == 0 ? m_code : m_title);
    }

private:
    const Table& m_table;
    int m_code;
    int m_title;
};

// A figure, its spread over the rounds, beside its anchor from the same run.
void line(const char* what, Figure value, const char* unit, const char* anchorWhat, Figure anchor,
          const char* target, bool met)
{
    const auto shown = [](const Figure& f) {
        return f.low == f.high ? QStringLiteral("%1").arg(f.median, 9, 'f', 2)
                               : QStringLiteral("%1 (%2-%3)")
                                     .arg(f.median, 9, 'f', 2)
                                     .arg(f.low, 0, 'f', 2)
                                     .arg(f.high, 0, 'f', 2);
    };
    std::printf("  %-40s %-28s %-3s | %-26s %-28s %-3s | %6.2fx  %-22s %s\n", what,
                qPrintable(shown(value)), unit, anchorWhat, qPrintable(shown(anchor)), unit,
                anchor > 0 ? value / anchor : 0.0, target, met ? "ok" : "MISSED");
}

void action(const char* what, Figure ms, Figure scanMs)
{
    line(what, ms, "ms", "one bare scan of its table", scanMs, "< 3x or < 20 ms",
         ms < 3 * scanMs || ms < 20);
}

bool runScale(const QString& dataDir, int scale)
{
    const PracticeGenerator generator(scale);
    const QString path =
        QDir(dataDir).filePath(QStringLiteral("practice-scale-%1.sqlite").arg(scale));
    if (!QFileInfo::exists(path)) {
        QElapsedTimer timer;
        timer.start();
        const Outcome written = generator.write(path);
        if (!written) {
            std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(written)));
            return false;
        }
        std::printf("(wrote %s in %.1f s)\n", qPrintable(path), timer.elapsed() / 1000.0);
    }
    warmPageCache(path);
    std::printf("\nScale %d: %lld ICD-10 codes, %lld stock rows, %lld stores, %lld medical aids "
                "(%.0f MiB file)\n",
                scale, qlonglong(generator.codeCount()), qlonglong(generator.stockCount()),
                qlonglong(PracticeGenerator::storeCount()),
                qlonglong(PracticeGenerator::aidCount()), mib(QFileInfo(path).size()));

    DatabaseSettings settings;
    settings.sqliteFile = path;

    qint64 utf16 = 0;
    bareRead(path, [&](const QVariant& value) {
        if (!value.isNull())
            utf16 += value.toString().size() * qint64(sizeof(char16_t));
    });

    // Alternating runs, so that both see the same state of the machine.
    const int rounds = scale >= 10 ? 7 : 9;
    QList<double> bare;
    QList<double> open;
    for (int round = 0; round < rounds; ++round) {
        bare << timeMs([&] { bareRead(path, [](const QVariant& value) { (void)value; }); });
        open << timeMs([&] {
            const Result<PracticeData> loaded = PracticeData::load(settings);
            if (!loaded)
                std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(loaded)));
        });
    }
    const Figure openMs = median(open);
    const Figure bareMs = median(bare);
    line("session open (median)", openMs, "ms", "bare forward-only read", bareMs, "<= 1.2x",
         openMs <= 1.2 * bareMs);

    const qint64 before = residentBytes();
    resetPeak();
    Result<PracticeData> loaded = PracticeData::load(settings);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(loaded)));
        return false;
    }
    PracticeData data = std::move(loaded).value();
    const qint64 peak = peakBytes() - before;
    const qint64 held = residentBytes() - before;
    line("memory held after open (RSS growth)", mib(held), "MiB", "UTF-16 size of the values",
         mib(utf16), "<= 2x", held <= 2 * utf16);
    line("peak memory while opening", mib(peak), "MiB", "UTF-16 size of the values", mib(utf16),
         "(no target)", true);

    const Table& icd = *data.table(PracticeTable::IcdCodes);
    const Table& stores = *data.table(PracticeTable::Stores);
    const Table& aids = *data.table(PracticeTable::MedicalAids);
    const int codeColumn = icd.columnIndex(QStringLiteral("ICDCode"));
    const int storeColumn = stores.columnIndex(QStringLiteral("StoreName"));
    const int aidColumn = aids.columnIndex(QStringLiteral("MedicalAidKey"));
    const Figure icdScan = medianMs(5, [&] { bareScan(icd, codeColumn); });
    const Figure storeScan = medianMs(21, [&] { bareScan(stores, storeColumn); });
    const Figure aidScan = medianMs(21, [&] { bareScan(aids, aidColumn); });

    action("aid list",
           medianMs(21, [&] { g_sink = g_sink + MedicalAids::read(data).value().rowCount(); }),
           aidScan);
    const MedicalAids medicalAids = MedicalAids::read(data).value();
    const qsizetype aidRow = medicalAids.rowCount() * 2 / 3;
    action(
        "aid details (View)",
        medianMs(21, [&] { g_sink = g_sink + medicalAids.details(aidRow).value().fields.size(); }),
        aidScan);

    const auto codeAt = [&](qsizetype row) { return icd.text(row, codeColumn); };
    // Opening the code screen, as the GUI thread does it: the list over the table, laid out and
    // painted. The screen starts building its search in the background; that is waited out
    // before the next run and timed on its own below.
    // Nothing remembered: a click writes nothing to disk here.
    CodeMemory memory;
    const auto openScreen = [&](IcdCodeScreen& screen) {
        auto* list = screen.findChild<QTreeView*>(QStringLiteral("tvCodes"));
        return timeMs([&] {
            screen.listCodes();
            list->viewport()->repaint();
        });
    };
    const auto searchBuilt = [] {
        BackgroundTask::waitForAll(std::chrono::minutes(1));
        QCoreApplication::processEvents();
    };
    // The anchor is opened as the screen is: a new view of the screen's size, shown empty,
    // then given the rows.
    QList<double> bareOpens;
    for (int i = 0; i < 5; ++i) {
        IcdCodeScreen sized(data, memory);
        BareCodes bareCodes(icd, codeColumn, icd.columnIndex(QStringLiteral("ICDDescription")));
        QTreeView bareView;
        bareView.setUniformRowHeights(true);
        bareView.resize(sized.findChild<QTreeView*>(QStringLiteral("tvCodes"))->size());
        bareView.show();
        if (!QTest::qWaitForWindowExposed(&bareView))
            return false;
        bareOpens << timeMs([&] {
            bareView.setModel(&bareCodes);
            bareView.viewport()->repaint();
        });
    }
    const Figure bareOpen = median(bareOpens);
    // Find is ready once a code typed while the list opened narrows the list to its rows.
    QList<double> firstOpens;
    QList<double> readies;
    for (int i = 0; i < 5; ++i) {
        IcdCodeScreen screen(data, memory);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            return false;
        const auto* list = screen.findChild<QTreeView*>(QStringLiteral("tvCodes"));
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        firstOpens << openScreen(screen);
        screen.findChild<QLineEdit*>(QStringLiteral("edtFindCode"))->setText(codeAt(0));
        // An empty list is no answer: on a large table the query waits for the search.
        while (list->model()->rowCount() == icd.rowCount() || list->model()->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        readies << msSince(sinceOpen);
        searchBuilt();
    }
    line("ICD open (list the table, lay out, paint)", median(firstOpens), "ms",
         "bare QTreeView, same rows", bareOpen, "<= 1.5x", median(firstOpens) <= 1.5 * bareOpen);
    line("ICD find ready, from opening", median(readies), "ms", "the list shown (open)",
         median(firstOpens), "< 300 ms", median(readies) < 300);
    {
        IcdCodeScreen screen(data, memory);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            return false;
        openScreen(screen);
        searchBuilt();
        QList<double> again;
        for (int i = 0; i < 21; ++i)
            again << openScreen(screen);
        action("ICD open again", median(again), icdScan);
    }
    const IcdCodes opened = IcdCodes::open(data).value();
    const LayTerms layTerms = LayTerms::read(LayTerms::files());
    IcdCodes codes;
    const Figure searchMs = medianMs(5, [&] { codes = opened.searchable(layTerms).value(); });
    line("ICD search, built off the GUI thread", searchMs, "ms", "one bare scan of its table",
         icdScan, "(no target)", true);
    line("ICD search memory", mib(codes.searchBytes()), "MiB", "UTF-16 codes and titles",
         mib(codes.indexedTextBytes()), "<= 1x", codes.searchBytes() <= codes.indexedTextBytes());
    {
        // What the code screen's list holds: the same rows in a plain tree view of its model.
        const qint64 start = residentBytes();
        qint64 listBytes = 0;
        {
            TableRowsModel model;
            const int titleColumn = icd.columnIndex(QStringLiteral("ICDDescription"));
            model.setRows(icd.rowCount(),
                          {{QStringLiteral("Code"), [&](qsizetype row) { return codeAt(row); }},
                           {QStringLiteral("Title"),
                            [&](qsizetype row) { return icd.text(row, titleColumn); }}});
            QTreeView view;
            view.setUniformRowHeights(true);
            view.setModel(&model);
            view.resize(760, 420);
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return false;
            view.viewport()->repaint();
            listBytes = residentBytes() - start;
        }
        // The screen opened and its search built in the background, the allocator left as the
        // program leaves it.
        const qint64 before = residentBytes();
        IcdCodeScreen screen(data, memory);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            return false;
        openScreen(screen);
        searchBuilt();
        const qint64 growth = residentBytes(false) - before;
        const qint64 held = listBytes + codes.searchBytes();
        line("ICD screen open, search built: growth", mib(growth), "MiB", "list + search held",
             mib(held), "<= 1.5x", growth <= 1.5 * double(held));
    }
    for (const QString& query :
         {QStringLiteral("myop"), QStringLiteral("h52"), QStringLiteral("o"),
          QStringLiteral("diab retin"), QStringLiteral("myopea"), QStringLiteral("short sight")}) {
        const QByteArray what = QStringLiteral("ICD find \"%1\"").arg(query).toUtf8();
        action(what.constData(), medianMs(7, [&] { g_sink = g_sink + codes.find(query).size(); }),
               icdScan);
    }

    const auto detail = [&](const QString& code) {
        return codes.entry(code).value().titles.size() + (codes.placement(code) ? 1 : 0);
    };
    // The first click builds the code column's index, once per table: each round on a table of
    // its own, read afresh (untimed).
    QList<double> firstClicks;
    for (int round = 0; round < 5; ++round) {
        const Result<PracticeData> fresh = PracticeData::load(settings);
        if (!fresh)
            return false;
        const IcdCodes freshCodes = IcdCodes::open(fresh.value()).value();
        firstClicks << timeMs([&] {
            g_sink = g_sink + freshCodes.entry(codeAt(icd.rowCount() - 1)).value().titles.size() +
                     (freshCodes.placement(codeAt(icd.rowCount() - 1)) ? 1 : 0);
        });
    }
    action("ICD click, first (builds the index)", median(firstClicks), icdScan);
    g_sink = g_sink + detail(codeAt(icd.rowCount() - 1));
    qsizetype next = 0;
    action("ICD click",
           medianMs(101,
                    [&] {
                        next = (next + 7919) % icd.rowCount();
                        g_sink = g_sink + detail(codeAt(next));
                    }),
           icdScan);

    action("store list",
           medianMs(21, [&] { g_sink = g_sink + Stores::read(data).value().rowCount(); }),
           storeScan);
    const Stores storeTable = Stores::read(data).value();
    action(
        "store group (GW)",
        medianMs(21, [&] { g_sink = g_sink + storeTable.find(u"", QStringLiteral("GW")).size(); }),
        storeScan);
    const qsizetype storeRow = stores.rowCount() / 2;
    action("store click",
           medianMs(21, [&] { g_sink = g_sink + storeTable.details(storeRow).value().size(); }),
           storeScan);

    const qint64 withList = residentBytes() - before;
    line("memory held with code index and search", mib(withList), "MiB",
         "UTF-16 size of the values", mib(utf16), "(no target)", true);
    codes = IcdCodes();

    // Leaving the program waits for what the session holds to be freed: the tables as the
    // screens leave them, with the code index built.
    const double exitMs = timeMs([&] { data = PracticeData(); });
    line("exit: free what the session holds", exitMs, "ms", "(none)", 0, "< 300 ms", exitMs < 300);

    // The stock table, which no screen reads, in a session of its own.
    Result<PracticeData> again = PracticeData::load(settings);
    if (!again) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(again)));
        return false;
    }
    data = std::move(again).value();
    double stockMs = 0;
    qint64 stockBytes = 0;
    {
        const qint64 beforeStock = residentBytes();
        stockMs = timeMs([&] { g_sink = g_sink + data.table(PracticeTable::Stock)->rowCount(); });
        stockBytes = residentBytes() - beforeStock;
    }
    std::printf("  %-40s %9.2f ms  | holding %.1f MiB (read on first ask; no screen reads it)\n",
                "stock table on first ask", stockMs, mib(stockBytes));

    const double freeMs = timeMs([&] { data = PracticeData(); });
    std::printf("  %-40s %9.2f ms  | target < 300 ms %s\n", "exit after the stock table was read",
                freeMs, freeMs < 300 ? "ok" : "MISSED");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath("bench-data");
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--data")) {
        dataDir = arguments.at(1);
        arguments = arguments.mid(2);
    }
    QList<int> scales;
    for (const QString& argument : arguments)
        scales << argument.toInt();
    if (scales.isEmpty())
        scales = {1, 10};
    QDir().mkpath(dataDir);

    std::printf("Practice at scale, SQLite file in the page cache, %s build\n",
#ifdef NDEBUG
                "optimised"
#else
                "debug"
#endif
    );
    for (const int scale : scales) {
        if (scale < 1 || !runScale(dataDir, scale))
            return 1;
    }
    return 0;
}
