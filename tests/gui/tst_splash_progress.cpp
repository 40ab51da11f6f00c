// The splash while the practice database is read slowly: a real PostgreSQL server whose
// every practice table is a view that sleeps before its rows come.

#include "PostgresServer.h"
#include "ProgramFixture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// What the progress label showed each time it was painted.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    const QStringList& texts() const { return m_texts; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            m_texts << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
    QStringList m_texts;
};

// One progress text as it arrived, with what the desk could see and do at that moment.
struct Step
{
    QString text;
    int ticks;           // of a short timer on the event loop, so far
    QWidgetList visible; // top-level windows on screen
    StartupProgress progress;
};

QWidgetList visibleWindows()
{
    QWidgetList visible;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->isVisible())
            visible << window;
    }
    return visible;
}

} // namespace

class TestSplashProgress : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostgresServer> m_server;

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_POSTGRES();
        m_server = std::make_unique<PostgresServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        QStringList slow;
        for (const PracticeData::Source& source : PracticeData::sources()) {
            slow << QStringLiteral("ALTER TABLE dbo.\"%1\" RENAME TO \"%1_rows\"").arg(source.name)
                 << QStringLiteral("CREATE VIEW dbo.\"%1\" AS SELECT r.* FROM dbo.\"%1_rows\" r, "
                                   "pg_sleep(0.3)")
                        .arg(source.name);
        }
        QVERIFY2(m_server->createPracticeDatabase(QStringLiteral("Slow"), slow),
                 qPrintable(m_server->errorString()));
    }

    void cleanupTestCase() { m_server.reset(); }

    void eachTableIsShownWhileTheEventLoopTurns()
    {
        AppSettings settings;
        settings.database = m_server->settings();
        settings.database.name = QStringLiteral("Slow");
        ProgramFixture program(settings);
        StartupSplash& splash = program.splash();
        PaintedTexts painted(splash.progressLabel());
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start();
        QList<Step> steps;
        connect(&program.program().startup(), &StartupSequence::progress,
                [&](const StartupProgress& step) {
                    steps << Step{progressWords(step), ticks, visibleWindows(), step};
                });

        QVERIFY(program.startUp());

        QVERIFY2(ProgramFixture::shown(MessageBoxes::Kind::Error).isEmpty(),
                 qPrintable(ProgramFixture::shown(MessageBoxes::Kind::Error).join(u'\n')));
        QVERIFY(program.featuresOn());
        QStringList texts;
        for (const Step& step : steps)
            texts << step.text;
        QCOMPARE(texts,
                 (QStringList{"Pellora Advanced Features", "Getting Pellora ICD-10 Codes",
                              "Getting Pellora Stock Index", "Getting Pellora Stock Suppliers",
                              "Getting Pellora Stores", "Getting Pellora Medical Aid Index",
                              "Templates", "Completed"}));
        for (qsizetype i = 1; i + 1 < steps.size(); ++i) {
            const Step& step = steps.at(i);
            if (step.progress.stage != StartupProgress::Stage::Table)
                continue;
            // The label was painted with the text, and the event loop kept turning while a
            // table's rows were read (a table read on first use is only checked: no rows, no
            // wait).
            QVERIFY2(painted.texts().contains(step.text), qPrintable(step.text));
            if (!PracticeData::source(step.progress.table).readOnFirstUse)
                QVERIFY2(steps.at(i + 1).ticks > step.ticks, qPrintable(step.text));
        }
        // Until the end only the splash is on screen: there is no menu to choose from.
        for (const Step& step : steps)
            QCOMPARE(step.visible, QWidgetList{&splash});
        QVERIFY(program.mainWindow().isVisible());
        QVERIFY(splash.isHidden());
    }

    // A server that stops answering in the middle of the read: the program gives up at the
    // read's time limit and a margin of its own, whatever the driver does, says which table
    // and which limit, and carries on without the practice features.
    void aServerThatStopsMidReadIsGivenUp()
    {
        AppSettings settings;
        settings.database = m_server->settings();
        settings.database.name = QStringLiteral("Slow");
        settings.database.queryTimeoutSeconds = 1;
        ProgramFixture program(settings);
        bool paused = false;
        connect(&program.program().startup(), &StartupSequence::progress,
                [&](const StartupProgress& step) {
                    if (step.stage == StartupProgress::Stage::Table &&
                        step.table == PracticeTable::Stores)
                        paused = m_server->pause();
                });
        const bool started = program.startUp();
        m_server->resume();
        QVERIFY2(paused, qPrintable(m_server->errorString()));
        QVERIFY(started);

        const QStringList errors = ProgramFixture::shown(MessageBoxes::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("Could not read the table dbo.Stores")),
                 qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("the 1 seconds a read may take (the "
                                                        "QueryTimeout setting)")),
                 qPrintable(errors.first()));
        QVERIFY(!program.featuresOn());
        QVERIFY(!program.program().practiceData().isLoaded());
        QVERIFY(program.mainWindow().isVisible());
    }
};

QTEST_MAIN(TestSplashProgress)
#include "tst_splash_progress.moc"
