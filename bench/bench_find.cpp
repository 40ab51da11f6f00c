// How fast the ICD-10 code list narrows as someone types into its find box, on a code table of
// a large practice (410,000 codes unless told otherwise): building the search once, then each
// keystroke's query, then each keystroke as the screen sees it (the query, the list's model
// swapping its rows, the tree view laying out and painting them), and the code column's index
// (built on the first click); each beside its anchors from the same run: a bare scan of the code
// column and of the titles, and SQLite's full-text search (FTS5) over the same titles. Every
// figure is the median of at least five rounds, with their spread (lowest-highest).
// Run: bench_find [codes] [--builds]   (offscreen unless QT_QPA_PLATFORM says otherwise);
// --builds times only what is built once per table, e.g. to count instructions with callgrind:
//   valgrind --tool=callgrind --toggle-collect='IcdCodes::searchable*' bench_find 410000 --builds

#include "bench/Figures.h"
#include "database/ColumnIndex.h"
#include "database/Table.h"
#include "practice/IcdCodes.h"
#include "practice/SearchText.h"
#include "screens/TableRowsModel.h"
#include "text/DatabaseTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#ifdef Q_OS_UNIX
#include <time.h>
#endif

namespace {

constexpr int kRepeats = 9;

// Words of real code titles, so prefixes select as many rows as they would in practice.
const QStringList kWords = {
    QStringLiteral("myopia"),
    QStringLiteral("hypermetropia"),
    QStringLiteral("astigmatism"),
    QStringLiteral("presbyopia"),
    QStringLiteral("diabetic"),
    QStringLiteral("diabetes"),
    QStringLiteral("retinopathy"),
    QStringLiteral("retinal"),
    QStringLiteral("macular"),
    QStringLiteral("oedema"),
    QStringLiteral("glaucoma"),
    QStringLiteral("cataract"),
    QStringLiteral("keratitis"),
    QStringLiteral("kératite"),
    QStringLiteral("conjunctivitis"),
    QStringLiteral("blepharitis"),
    QStringLiteral("uveitis"),
    QStringLiteral("amblyopia"),
    QStringLiteral("strabismus"),
    QStringLiteral("nystagmus"),
    QStringLiteral("fracture"),
    QStringLiteral("injury"),
    QStringLiteral("burn"),
    QStringLiteral("infection"),
    QStringLiteral("malignant"),
    QStringLiteral("neoplasm"),
    QStringLiteral("benign"),
    QStringLiteral("chronic"),
    QStringLiteral("acute"),
    QStringLiteral("unspecified"),
    QStringLiteral("hereditary"),
    QStringLiteral("congenital"),
    QStringLiteral("degenerative"),
    QStringLiteral("haemorrhage"),
    QStringLiteral("detachment"),
    QStringLiteral("occlusion"),
    QStringLiteral("artery"),
    QStringLiteral("vein"),
    QStringLiteral("nerve"),
    QStringLiteral("optic"),
    QStringLiteral("cornea"),
    QStringLiteral("lens"),
    QStringLiteral("eyelid"),
    QStringLiteral("orbit"),
    QStringLiteral("lacrimal"),
    QStringLiteral("mellitus"),
    QStringLiteral("hypertension"),
    QStringLiteral("hypertensive"),
    QStringLiteral("heart"),
    QStringLiteral("kidney"),
    QStringLiteral("liver"),
    QStringLiteral("lung"),
    QStringLiteral("bone"),
    QStringLiteral("joint"),
    QStringLiteral("muscle"),
    QStringLiteral("skin"),
    QStringLiteral("disorder"),
    QStringLiteral("disease"),
    QStringLiteral("syndrome"),
    QStringLiteral("complication"),
    QStringLiteral("encounter"),
    QStringLiteral("examination"),
    QStringLiteral("screening"),
    QStringLiteral("sequela"),
    QStringLiteral("subsequent"),
    QStringLiteral("initial"),
    QStringLiteral("left"),
    QStringLiteral("right"),
    QStringLiteral("bilateral"),
    QStringLiteral("eye"),
    QStringLiteral("type"),
    QStringLiteral("stage"),
    QStringLiteral("mild"),
    QStringLiteral("moderate"),
    QStringLiteral("severe"),
    QStringLiteral("proliferative"),
    QStringLiteral("nonproliferative"),
    QStringLiteral("traction"),
    QStringLiteral("displaced"),
    QStringLiteral("open"),
    QStringLiteral("closed"),
    QStringLiteral("mechanical"),
    QStringLiteral("metabolic"),
    QStringLiteral("toxic"),
    QStringLiteral("drug"),
    QStringLiteral("induced"),
    QStringLiteral("secondary"),
    QStringLiteral("primary"),
    QStringLiteral("juvenile"),
    QStringLiteral("senile"),
    QStringLiteral("pigmentary"),
    QStringLiteral("vascular"),
    QStringLiteral("vitreous"),
    QStringLiteral("choroid"),
    QStringLiteral("sclera"),
    QStringLiteral("iris"),
    QStringLiteral("pupil"),
    QStringLiteral("visual"),
    QStringLiteral("blindness"),
    QStringLiteral("low"),
    QStringLiteral("vision"),
    QStringLiteral("field"),
    QStringLiteral("defect"),
    QStringLiteral("foreign"),
    QStringLiteral("body"),
    QStringLiteral("contusion"),
    QStringLiteral("laceration"),
    QStringLiteral("abrasion"),
    QStringLiteral("pain"),
    QStringLiteral("dermatitis"),
    QStringLiteral("ulcer"),
};
const QStringList kJoins = {QStringLiteral("of"), QStringLiteral("with"), QStringLiteral("and"),
                            QStringLiteral("due to"), QStringLiteral("in")};

// `count` rows: codes as a letter, two digits, a dot and one to three more characters, titles of
// three to ten words. Every fiftieth code repeats the one before; every thousandth title is NULL.
Table makeCodes(int count)
{
    std::mt19937 random(20240611);
    const auto pick = [&random](const QStringList& list) {
        return list.at(qsizetype(random() % list.size()));
    };
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 49) {
            rows << rows.constLast();
            continue;
        }
        const int base = i / 16;
        QString code = QStringLiteral("%1%2.%3")
                           .arg(QChar(u'A' + base % 26))
                           .arg((base / 26) % 100, 2, 10, QLatin1Char('0'))
                           .arg(i % 16 < 10 ? i % 16 : 10 + base % 90);
        if (base >= 2600)
            code += QChar(u'A' + (base / 2600) % 26);
        QString title = pick(kWords);
        title[0] = title.at(0).toUpper();
        const int length = 3 + int(random() % 8);
        for (int w = 1; w < length; ++w) {
            title += QLatin1Char(' ') + (w % 3 == 2 ? pick(kJoins) : pick(kWords));
            if (random() % 12 == 0)
                title += QLatin1Char(',');
        }
        rows << QVariantList{code, i % 1000 == 999 ? QVariant() : QVariant(title)};
    }
    return Table(QStringLiteral("dbo.Codes_ICD"),
                 {QStringLiteral("ICDCode"), QStringLiteral("ICDDescription")}, std::move(rows));
}

QString shown(const Figure& figure)
{
    return QStringLiteral("median %1 ms (%2-%3)")
        .arg(figure.median, 8, 'f', 2)
        .arg(figure.low, 0, 'f', 2)
        .arg(figure.high, 0, 'f', 2);
}

// The processor time the whole process has used, in milliseconds: on a machine shared with
// other work it moves far less than the time on the clock, which counts the waits for a core.
double processorMs()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
#else
    return 0;
#endif
}

// A figure over kRepeats rounds, on the clock and in processor time; `prepare` runs untimed
// before each round.
Figure report(const QString& what, const std::function<qsizetype()>& run,
              const std::function<void()>& prepare = {}, int rounds = kRepeats)
{
    QList<double> times;
    QList<double> processor;
    qsizetype found = 0;
    for (int i = 0; i < std::max(rounds, 5); ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        const double processorStart = processorMs();
        timer.start();
        found = run();
        times << timer.nsecsElapsed() / 1e6;
        processor << processorMs() - processorStart;
    }
    const Figure figure(times);
    const Figure cpu(processor);
    std::printf("  %-44s %7lld rows   %s   processor %.2f ms (%.2f-%.2f)\n", qPrintable(what),
                qlonglong(found), qPrintable(shown(figure)), cpu.median, cpu.low, cpu.high);
    return figure;
}

// SQLite's own full-text search over the same titles, in memory: the anchor for building the
// search and for each query's prefix words.
class Fts5Titles
{
public:
    explicit Fts5Titles(const Table& codes) : m_codes(codes)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        m_ok = db.open();
    }
    ~Fts5Titles() { QSqlDatabase::removeDatabase(kName); }
    Fts5Titles(const Fts5Titles&) = delete;
    Fts5Titles& operator=(const Fts5Titles&) = delete;

    // The titles into a new full-text table (accents folded, as the search does).
    bool build()
    {
        QSqlDatabase db = QSqlDatabase::database(kName);
        QSqlQuery query(db);
        const int title = m_codes.columnIndex(QStringLiteral("ICDDescription"));
        if (!m_ok || !query.exec(QStringLiteral("DROP TABLE IF EXISTS titles")) ||
            !query.exec(
                QStringLiteral("CREATE VIRTUAL TABLE titles USING "
                               "fts5(title, tokenize = 'unicode61 remove_diacritics 2')")) ||
            !db.transaction() ||
            !query.prepare(QStringLiteral("INSERT INTO titles(rowid, title) VALUES (?, ?)"))) {
            std::fprintf(stderr, "FTS5: %s\n", qPrintable(query.lastError().text()));
            return m_ok = false;
        }
        for (qsizetype row = 0; row < m_codes.rowCount(); ++row) {
            query.bindValue(0, row);
            query.bindValue(1, m_codes.text(row, title));
            if (!query.exec())
                return m_ok = false;
        }
        return m_ok = db.commit();
    }

    // The rows whose title has a word starting with each word of `text`.
    qsizetype find(const QString& text) const
    {
        QStringList prefixes;
        for (const QString& word : SearchText::words(text))
            prefixes << QLatin1Char('"') + word + QStringLiteral("\"*");
        QSqlQuery query(QSqlDatabase::database(kName));
        query.setForwardOnly(true);
        if (!m_ok || prefixes.isEmpty() ||
            !query.exec(QStringLiteral("SELECT rowid FROM titles WHERE titles MATCH '%1'")
                            .arg(prefixes.join(QLatin1Char(' ')))))
            return -1;
        qsizetype found = 0;
        while (query.next())
            found += query.value(0).toLongLong() >= 0;
        return found;
    }

private:
    static constexpr QLatin1StringView kName{"fts5-anchor"};
    const Table& m_codes;
    bool m_ok = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool onlyBuilds = arguments.removeAll(QStringLiteral("--builds")) > 0;
    const int count = arguments.isEmpty() ? 410000 : arguments.first().toInt();

    QElapsedTimer timer;
    timer.start();
    const auto table = std::make_shared<const Table>(makeCodes(count));
    const Table& codes = *table;
    std::printf("Find as you type in the ICD-10 code list, %d codes (made in %.0f ms)\n", count,
                timer.nsecsElapsed() / 1e6);

    const IcdCodes opened = IcdCodes::open(table).value();
    const LayTerms layTerms = LayTerms::parse(u"short sight = H52.1\npink eye = H10\n");
    Result<IcdCodes> built = opened.searchable(layTerms);
    if (!built) {
        std::fprintf(stderr, "%s\n", qPrintable(DatabaseTexts::told(built)));
        return 1;
    }
    std::printf("building, once per table, off the GUI thread:\n");
    report(
        QStringLiteral("the search"),
        [&] {
            built = opened.searchable(layTerms);
            return built.value().rowCount();
        },
        {}, 5);
    const IcdCodes& search = built.value();
    std::printf(
        "  %-44s %7.1f MiB   UTF-16 codes and titles %.1f MiB (%.2fx)\n", "the search holds",
        search.searchBytes() / 1048576.0, search.indexedTextBytes() / 1048576.0,
        double(search.searchBytes()) / double(std::max<qsizetype>(1, search.indexedTextBytes())));
    Fts5Titles fts5(codes);
    if (!onlyBuilds) {
        report(
            QStringLiteral("anchor: SQLite FTS5 over the titles"),
            [&] { return fts5.build() ? codes.rowCount() : qsizetype(-1); }, {}, 5);
    }
    {
        // The code column as the table keeps it, for its index alone (the first click).
        const int codeColumn = codes.columnIndex(QStringLiteral("ICDCode"));
        Column column;
        for (qsizetype row = 0; row < codes.rowCount(); ++row)
            column.append(codes.value(row, codeColumn), codes.isNull(row, codeColumn));
        column.squeeze();
        report(
            QStringLiteral("the code column's index (first click)"),
            [&] {
                const ColumnIndex index(column);
                return qsizetype(index.heldBytes() > 0 ? column.size() : 0);
            },
            {}, 5);
        report(
            QStringLiteral("anchor: bare scan of the code column"),
            [&] {
                qsizetype equal = 0;
                const QString last = column.text(column.size() - 1);
                for (qsizetype row = 0; row < column.size(); ++row)
                    equal += column.textView(row) == last;
                return equal;
            },
            {}, 5);
    }
    if (onlyBuilds)
        return 0;

    const QStringList typed = {
        QStringLiteral("m"),
        QStringLiteral("my"),
        QStringLiteral("myo"),
        QStringLiteral("myop"),
        QStringLiteral("h"),
        QStringLiteral("h5"),
        QStringLiteral("h52"),
        QStringLiteral("h52.1"),
        QStringLiteral("diab retin"),
        QStringLiteral("kérat"),
        QStringLiteral("d"),
        QStringLiteral(""),
        // one letter wrong, and the patient's words
        QStringLiteral("myopea"),
        QStringLiteral("retinopahty"),
        QStringLiteral("short sight"),
        QStringLiteral("pink eye"),
    };
    std::printf("each keystroke's query (anchor: FTS5 with the words as prefixes):\n");
    for (const QString& query : typed) {
        report(QStringLiteral("find \"%1\"").arg(query), [&] { return search.find(query).size(); });
        if (!SearchText::words(query).isEmpty())
            report(QStringLiteral("  FTS5 \"%1\"").arg(query), [&] { return fts5.find(query); });
    }

    // The list as the screen shows it: the model over the table, in a tree view of the screen's
    // size. A keystroke is over once the view has painted the rows it now shows.
    TableRowsModel model;
    const int codeColumn = codes.columnIndex(QStringLiteral("ICDCode"));
    const int titleColumn = codes.columnIndex(QStringLiteral("ICDDescription"));
    model.setRows(
        codes.rowCount(),
        {{QStringLiteral("Code"), [&](qsizetype row) { return codes.text(row, codeColumn); }, true,
          false},
         {QStringLiteral("Title"), [&](qsizetype row) { return codes.text(row, titleColumn); }}});
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(360, 300);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the list could not be shown\n");
        return 1;
    }
    std::printf("each keystroke through the list (find, new rows, layout and paint):\n");
    for (const QString& query : typed) {
        report(
            QStringLiteral("keystroke \"%1\"").arg(query),
            [&] {
                QList<qsizetype> rows = search.find(query);
                const qsizetype found = rows.size();
                if (found == search.rowCount())
                    model.showAllRows();
                else
                    model.showRows(std::move(rows));
                view.viewport()->repaint();
                return found;
            },
            // Each run starts from other rows than it ends with, so the model resets every time.
            [&] {
                if (query.isEmpty())
                    model.showRows({0});
                else
                    model.showAllRows();
                view.viewport()->repaint();
            });
    }

    std::printf("for comparison, a bare scan of every row:\n");
    for (const QString& query : {QStringLiteral("h"), QStringLiteral("h52.1")}) {
        const QString prefix = SearchText::compact(query);
        report(QStringLiteral("code column starts with \"%1\"").arg(query), [&] {
            qsizetype found = 0;
            for (qsizetype row = 0; row < codes.rowCount(); ++row) {
                if (SearchText::compact(codes.text(row, codeColumn)).startsWith(prefix))
                    ++found;
            }
            return found;
        });
    }
    for (const QString& query : {QStringLiteral("myop"), QStringLiteral("diab retin")}) {
        const QStringList words = SearchText::words(query);
        report(QStringLiteral("title words start with \"%1\"").arg(query), [&] {
            qsizetype found = 0;
            for (qsizetype row = 0; row < codes.rowCount(); ++row) {
                const QStringList title = SearchText::words(codes.text(row, titleColumn));
                found += std::all_of(words.cbegin(), words.cend(), [&title](const QString& w) {
                    return std::any_of(title.cbegin(), title.cend(),
                                       [&w](const QString& t) { return t.startsWith(w); });
                });
            }
            return found;
        });
    }
    return 0;
}
