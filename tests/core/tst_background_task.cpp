#include "core/BackgroundTask.h"

#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

// Work off the calling thread: the result comes back on the thread of the object that started
// it, steps ahead of it in order, and nothing arrives for a task dropped or an object gone.

class TestBackgroundTask : public QObject
{
    Q_OBJECT

private slots:
    void resultAndStepsArriveInOrderOnTheStartingThread()
    {
        QObject context;
        QStringList arrived;
        QList<QThread*> threads;
        QThread* workThread = nullptr;
        BackgroundTask task = BackgroundTask::run(
            &context,
            [&workThread](const BackgroundTask::Control& control) {
                workThread = QThread::currentThread();
                for (int i = 0; i < 3; ++i)
                    control.post([] {});
                return 42;
            },
            [&](int value) {
                arrived << QString::number(value);
                threads << QThread::currentThread();
            });
        QVERIFY(task.isRunning());
        QTRY_COMPARE(arrived, QStringList{QStringLiteral("42")});
        QCOMPARE(threads, QList<QThread*>{QThread::currentThread()});
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(!task.isRunning());
    }

    void stepsComeBeforeTheResult()
    {
        QObject context;
        QStringList arrived;
        BackgroundTask::run(
            &context,
            [&arrived](const BackgroundTask::Control& control) {
                for (int i = 0; i < 50; ++i)
                    control.post([&arrived, i] { arrived << QString::number(i); });
                return QStringLiteral("done");
            },
            [&arrived](const QString& value) { arrived << value; });
        QTRY_COMPARE(arrived.size(), 51);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(arrived.at(i), QString::number(i));
        QCOMPARE(arrived.last(), QStringLiteral("done"));
    }

    void droppedOrOrphanedWorkDeliversNothing_data()
    {
        QTest::addColumn<bool>("deleteContext");
        QTest::newRow("task dropped") << false;
        QTest::newRow("object gone") << true;
    }

    void droppedOrOrphanedWorkDeliversNothing()
    {
        QFETCH(bool, deleteContext);
        auto context = std::make_unique<QObject>();
        auto release = std::make_shared<QSemaphore>();
        auto finished = std::make_shared<QSemaphore>();
        bool delivered = false;
        bool cancelSeen = false;
        BackgroundTask task = BackgroundTask::run(
            context.get(),
            [release, finished, &cancelSeen](const BackgroundTask::Control& control) {
                release->acquire();
                cancelSeen = control.cancelled();
                control.post([] { QFAIL("a step of dropped work arrived"); });
                finished->release();
                return 1;
            },
            [&delivered](int) { delivered = true; });
        if (deleteContext)
            context.reset();
        else
            task.drop();
        release->release();
        QVERIFY(finished->tryAcquire(1, 10000));
        QCoreApplication::processEvents();
        QTest::qWait(0);
        QVERIFY(!delivered);
        QCOMPARE(cancelSeen, !deleteContext); // dropping cancels as well
    }

    // The end of the program: cancellable work ends at once; work stuck where cancelling
    // cannot reach it is not waited for beyond the limit. Last: it cancels every task.
    void theEndCancelsAndDoesNotWaitForStuckWork()
    {
        QObject context;
        BackgroundTask::run(
            &context,
            [](const BackgroundTask::Control& control) {
                while (!control.cancelled())
                    QThread::msleep(5);
                return 0;
            },
            [](int) {});
        BackgroundTask::cancelAll();
        QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(10)));

        auto stuck = std::make_shared<QSemaphore>();
        BackgroundTask::run(
            &context,
            [stuck](const BackgroundTask::Control&) {
                stuck->acquire(); // a driver call that never returns
                return 0;
            },
            [](int) {});
        BackgroundTask::cancelAll();
        QVERIFY(!BackgroundTask::waitForAll(std::chrono::milliseconds(100)));
        stuck->release();
        QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(10)));
    }

    // A thread of the program's own that uses Qt objects (as the log's writer and the code
    // reader do) and matches a regular expression on the way must end without bringing the
    // program down. Under MinGW, the thread_local such a match made was freed twice.
    void threadsThatMatchedARegexEndCleanly()
    {
        const QRegularExpression pattern(QStringLiteral("pass(word)?\\s*=\\s*\\S+"),
                                         QRegularExpression::CaseInsensitiveOption);
        const QString line = QStringLiteral("server=db;uid=desk;Password = s3cret;").repeated(20);
        for (int round = 0; round < 64; ++round) {
            std::atomic_bool matched = false;
            std::thread([&] {
                QObject adopted;
                matched = pattern.match(line).hasMatch();
            }).join();
            QVERIFY(matched);
        }
    }
};

QTEST_GUILESS_MAIN(TestBackgroundTask)
#include "tst_background_task.moc"
