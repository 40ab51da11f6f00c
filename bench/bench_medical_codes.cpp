// How the ICD-10 code screen copes with a practice database of real size: listing tens of
// thousands of codes, painting them, answering a click and moving through the list.
// Run: bench_medical_codes [codes]   (default 60000; offscreen unless a platform is set)

#include "database/PracticeData.h"
#include "practice/CodeMemory.h"
#include "screens/IcdCodeScreen.h"
#include "settings/Settings.h"
#include "text/DatabaseTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThreadPool>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Five runs per figure: after sorting, report() takes index 5 / 2 = 2 as the median and the first
// entry as the best.
constexpr int kRepeats = 5;

// A practice file whose code table holds `count` codes; every tenth code occurs twice.
bool makePractice(const QString& path, int count)
{
    // Each later step runs only while ok is still true, so the first failed statement stops the
    // rest.
    bool ok = true;
    {
        // A named connection, held in an inner scope, so the handle is gone before
        // removeDatabase() below drops the connection.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        const QStringList schema = {
            QStringLiteral("CREATE TABLE Codes_ICD (ICDCode, ICDDescription)"),
            QStringLiteral("CREATE TABLE Stock_FieldsStd (StockCode, Description)"),
            QStringLiteral("CREATE TABLE Stock_Supplier (SupplierCode, SupplierName)"),
            QStringLiteral("CREATE TABLE Stores (StoreName, BuyingGroup, IsActive, BranchCode, "
                           "PracticeNo, StoreAdress)"),
            QStringLiteral("CREATE TABLE Sec_MedicalAid (MedicalAidKey, MedicalAidName)"),
        };
        for (const QString& statement : schema)
            ok = ok && query.exec(statement);
        // All inserts go into one transaction rather than one each.
        db.transaction();
        ok = ok && query.prepare(QStringLiteral("INSERT INTO Codes_ICD VALUES (?, ?)"));
        for (int i = 0; ok && i < count; ++i) {
            // Every tenth row repeats the first of its ten: i = 9 gives n = 0 and i = 19 gives n =
            // 10, so their codes and descriptions match.
            const int n = (i % 10 == 9) ? i - 9 : i;
            // The code is a letter from (n / 1000) % 26, then n % 100 as two digits, then n / 100:
            // n = 1234 gives "B34.12" and n = 0 gives "A00.0".
            query.addBindValue(QStringLiteral("%1%2.%3")
                                   .arg(QChar(u'A' + (n / 1000) % 26))
                                   .arg(n % 100, 2, 10, QLatin1Char('0'))
                                   .arg(n / 100));
            query.addBindValue(QStringLiteral("Diagnosis number %1, with a description of "
                                              "typical length for the code table")
                                   .arg(n));
            // The loop stops at the first failed insert, and its error is printed after the
            // commit.
            ok = query.exec();
        }
        db.commit();
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return ok;
}

// Median and best of a few runs, in milliseconds.
void report(const char* what, const std::function<void()>& run)
{
    QList<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    // The label is padded to 58 columns, so the figures line up with the other printed lines.
    std::printf("  %-58s median %8.2f ms   best %8.2f ms\n", what, times.at(times.size() / 2),
                times.first());
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is built, so the offscreen default must be set before
    // it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A count that is not a number reads as 0, which gives an empty code table.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60000;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("practice.sqlite"));
    if (!makePractice(path, count))
        return 1;
    DatabaseSettings settings;
    settings.sqliteFile = path;
    // Only the load is timed, not the writing of the file above.
    QElapsedTimer startup;
    startup.start();
    const Result<PracticeData> loaded = PracticeData::load(settings);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(loaded)));
        return 1;
    }
    const PracticeData& data = loaded.value();
    std::printf("ICD-10 code screen, %d codes\n", count);
    std::printf("  %-58s %8.2f ms\n", "start-up: reading the practice database",
                startup.nsecsElapsed() / 1e6);

    // Nothing remembered: a click writes nothing to disk here.
    CodeMemory memory;
    IcdCodeScreen screen(data, memory);
    screen.resize(760, 420);
    screen.show();
    // The screen must be on show before grab() can paint it; if it never appears, the run ends
    // with 1.
    if (!QTest::qWaitForWindowExposed(&screen))
        return 1;
    auto* tree = screen.findChild<QTreeView*>(QStringLiteral("tvCodes"));
    auto* text = screen.findChild<QTextEdit*>(QStringLiteral("redText"));

    QElapsedTimer first;
    first.start();
    // The first listing and its paint are timed together, as a user would see them.
    screen.listCodes();
    screen.grab();
    std::printf("  %-58s %8.2f ms\n", "first listing and paint (its search builds meanwhile)",
                first.nsecsElapsed() / 1e6);
    // Any work still on Qt's global thread pool is waited out and its queued events handled, so it
    // does not fall into the repeated timings below.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();

    report("listing again and painting the screen", [&] {
        screen.listCodes();
        screen.grab();
    });
    report("scroll to the last code and paint", [&] {
        // Each round starts from the top, so every round scrolls the full list and not just the
        // first one.
        tree->scrollToTop();
        tree->scrollTo(tree->model()->index(tree->model()->rowCount() - 1, 0));
        tree->viewport()->grab();
    });

    // The row is scrolled into view first, so that its visualRect lies in the viewport where the
    // click lands.
    const auto clickRow = [&](int row) {
        const QModelIndex index = tree->model()->index(row, 0);
        tree->scrollTo(index);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualRect(index).center());
    };
    report("mouse click on the last code (code index, show entry)",
           [&] { clickRow(tree->model()->rowCount() - 1); });
    // Row 0 shares its code with row 9, so this entry covers a code that occurs twice.
    report("mouse click on a code in two rows", [&] { clickRow(0); });
    // This shows the entry for row 0, the last row clicked.
    std::printf("  entry shown:\n%s\n", qPrintable(text->toPlainText()));
    // Each round goes on from where the previous round stopped: five rounds move 5000 rows down
    // from row 0.
    report("keyboard: Down through 1000 codes (no lookup)", [&] {
        for (int i = 0; i < 1000; ++i)
            QTest::keyClick(tree, Qt::Key_Down);
    });

    return 0;
}
