/*
 * Tests CodeMemory, which keeps lists of recently used codes and pinned codes for a folder in a
 * file there. The tests check order, limits and what a later instance reads back. They also check
 * how a file in a foreign or broken format, a folder that cannot be written, two instances sharing
 * one file and a lock held by someone else are handled. On systems other than Windows they also
 * check a link or a named pipe in the file's place. Each test works in its own QTemporaryDir.
 */
#include "practice/CodeMemory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Steps as the desk takes them: "use H52.1", "pin H52.1", "unpin H52.1".
void apply(CodeMemory& memory, const QStringList& steps)
{
    // Takes everything after the first space, so "use A\tB" passes "A\tB" and "use  " passes a
    // single space. Inside this helper, QFAIL returns from apply alone; the test is already marked
    // failed.
    for (const QString& step : steps) {
        const QString code = step.section(QLatin1Char(' '), 1);
        if (step.startsWith(QLatin1String("use ")))
            memory.used(code);
        else if (step.startsWith(QLatin1String("pin ")))
            memory.pin(code);
        else if (step.startsWith(QLatin1String("unpin ")))
            memory.unpin(code);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Inclusive at both ends: ("H", 1, 25) gives H1 through H25, which is 25 codes. first > last gives
// an empty list.
QStringList codes(const QString& prefix, int first, int last)
{
    QStringList list;
    for (int i = first; i <= last; ++i)
        list << prefix + QString::number(i);
    return list;
}

QStringList leading(const CodeMemory& memory)
{
    QStringList lines;
    // Writes each line as "pinned X" or "recent X" so that rows can be compared as plain strings.
    for (const CodeMemory::Line& line : memory.leadingLines())
        lines << (line.kind == CodeMemory::Kind::Pinned ? QStringLiteral("pinned ")
                                                        : QStringLiteral("recent ")) +
                     line.code;
    return lines;
}

} // namespace

class TestCodeMemory : public QObject
{
    Q_OBJECT

private slots:
    void rulesHoldAndOutliveTheProgram_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QStringList>("leading");

        QTest::newRow("nothing yet")
            << QStringList() << QStringList() << QStringList() << QStringList();
        // Using A00 again moves it to the front, and the repeated C10 is kept once, which gives
        // C10, A00, B01.
        QTest::newRow("newest first, each code once")
            << QStringList{"use A00", "use B01", "use A00", "use C10", "use C10"} << QStringList()
            << QStringList{"C10", "A00", "B01"}
            << QStringList{"recent C10", "recent A00", "recent B01"};
        QStringList many;
        for (const QString& code : codes(QStringLiteral("H"), 1, 25))
            many << QStringLiteral("use ") + code;
        QStringList last20;
        QStringList last20Lines;
        // From 25 down to 6: the newest 20 of the 25 codes used, so H1 to H5 are dropped.
        for (int i = 25; i > 5; --i) {
            last20 << QStringLiteral("H%1").arg(i);
            last20Lines << QStringLiteral("recent H%1").arg(i);
        }
        QTest::newRow("the last 20 kept") << many << QStringList() << last20 << last20Lines;
        // B01 was used last, so it still heads recent(). leadingLines() lists it only among the
        // pinned, and the second pin of B01 adds no second entry. H52.1 was never used, so it is
        // not recent.
        QTest::newRow("pinned lead, in the order pinned, and are not listed again as recent")
            << QStringList{"use A00", "use B01", "pin B01", "pin H52.1", "pin B01"}
            << QStringList{"B01", "H52.1"} << QStringList{"B01", "A00"}
            << QStringList{"pinned B01", "pinned H52.1", "recent A00"};
        // Unpinning X99, which was never pinned, changes nothing.
        QTest::newRow("unpinned goes back among the recent")
            << QStringList{"use A00", "use B01", "pin B01", "unpin B01", "unpin X99"}
            << QStringList() << QStringList{"B01", "A00"}
            << QStringList{"recent B01", "recent A00"};
        // "use  " and "pin " give blank codes. Every step in this row except "use A00" is refused.
        QTest::newRow("no blank code, no code with a tab or line break")
            << QStringList{"use  ", "pin ", "use A\tB", "use A\nB", "use A00"} << QStringList()
            << QStringList{"A00"} << QStringList{"recent A00"};
    }

    void rulesHoldAndOutliveTheProgram()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, pinned);
        QFETCH(QStringList, recent);
        QFETCH(QStringList, leading);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        CodeMemory memory(folder.path());
        apply(memory, steps);

        QCOMPARE(memory.pinned(), pinned);
        QCOMPARE(memory.recent(), recent);
        QCOMPARE(::leading(memory), leading);
        // Writes now. lastSave() must then report that write as succeeded.
        QVERIFY(memory.flush());
        QVERIFY(memory.lastSave());
        // The next session reads back what this one left.
        const CodeMemory next(folder.path());
        QCOMPARE(next.pinned(), pinned);
        QCOMPARE(next.recent(), recent);
    }

    void aFileNotItsOwnStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("pinned");
        QTest::addColumn<QStringList>("recent");

        // A row is accepted only if it starts with this heading. Every other row here is expected
        // to be rejected as a whole.
        const QByteArray heading = "Frontwise ICD-10 codes 1\n";
        QTest::newRow("empty") << QByteArray() << QStringList() << QStringList();
        QTest::newRow("no heading")
            << QByteArray("pinned\tA00\n") << QStringList() << QStringList();
        QTest::newRow("a line of something else") << heading + "pinned\tA00\nfavourite\tB01\n"
                                                  << QStringList() << QStringList();
        QTest::newRow("not UTF-8") << heading + "recent\tA\xff\xfe\n"
                                   << QStringList() << QStringList();
        QTest::newRow("binary") << QByteArray("\x00\x01\x02garbage", 10) << QStringList()
                                << QStringList();
        // Strips the heading from toBytes' output, which assumes toBytes starts with the same
        // line. CRLF line ends, blank lines and repeats are accepted. The recent list is then cut
        // to 20 entries, B01 plus C1 to C19, after duplicates are removed.
        QTest::newRow("edited by hand: CRLF, repeats and too many kept to the rules")
            << heading + "pinned\tA00\r\npinned\tA00\r\n\r\nrecent\tB01\r\nrecent\tB01\r\n" +
                   CodeMemory::toBytes({}, codes(QStringLiteral("C"), 1, 25)).mid(heading.size())
            << QStringList{"A00"} << QStringList{"B01"} + codes(QStringLiteral("C"), 1, 19);
    }

    void aFileNotItsOwnStartsEmpty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, pinned);
        QFETCH(QStringList, recent);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The raw bytes are put in place before the memory reads them.
        QFile file(QDir(folder.path()).filePath(CodeMemory::kFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        const CodeMemory memory(folder.path());

        QCOMPARE(memory.pinned(), pinned);
        QCOMPARE(memory.recent(), recent);
    }

    void aMissingFileStartsEmptyAndNoFolderRemembersNothing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A folder that does not exist yet is still kept, and the memory starts empty.
        const CodeMemory missing(QDir(folder.path()).filePath(QStringLiteral("not/yet")));
        QVERIFY(missing.isKept());
        QVERIFY(missing.recent().isEmpty() && missing.pinned().isEmpty());

        // A memory made without a folder ignores every step and reports that it is not kept.
        CodeMemory none;
        apply(none, {QStringLiteral("use A00"), QStringLiteral("pin A00")});
        QVERIFY(!none.isKept());
        QVERIFY(none.recent().isEmpty() && none.pinned().isEmpty());
    }

    void aFailedSaveKeepsTheListsInMemory()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // A file where the folder should be: nothing can be written under it.
        const QString blocked = QDir(folder.path()).filePath(QStringLiteral("blocked"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CodeMemory memory(blocked);

        apply(memory, {QStringLiteral("use A00"), QStringLiteral("pin B01")});

        // The write fails, and the lists in memory are left unchanged.
        QVERIFY(!memory.flush());
        QVERIFY(!memory.lastSave());
        QCOMPARE(memory.recent(), QStringList{QStringLiteral("A00")});
        QCOMPARE(memory.pinned(), QStringList{QStringLiteral("B01")});
    }

    void twoProgramsKeepBothTheirCodes()
    {
        // Two programs of the same user, each with its own memory of the same file, clicking
        // in turns: every code either of them used or pinned is in the file at the end.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        int lost = 0;
        // Fresh codes each round (A0, B0, A1…), so a code lost in any round is counted.
        for (int round = 0; round < 5; ++round) {
            CodeMemory first(folder.path());
            CodeMemory second(folder.path());
            const QString a = QStringLiteral("A%1").arg(round);
            const QString b = QStringLiteral("B%1").arg(round);
            first.used(a);
            second.used(b);
            first.pin(a);
            second.pin(b);
            // The second one writes while the first's write is still to come, and then the
            // first: each reads what the other left.
            QVERIFY(second.flush());
            QVERIFY(first.flush());
            const CodeMemory next(folder.path());
            // Any of the four codes missing from the file counts as a lost round.
            if (!next.recent().contains(a) || !next.recent().contains(b) ||
                !next.pinned().contains(a) || !next.pinned().contains(b))
                ++lost;
        }
        QCOMPARE(lost, 0);
        // Unpinning in one program takes the pin away for both, and keeps the other's pins.
        {
            CodeMemory first(folder.path());
            CodeMemory second(folder.path());
            first.unpin(QStringLiteral("A0"));
            second.pin(QStringLiteral("C9"));
            QVERIFY(first.flush());
            QVERIFY(second.flush());
        }
        const CodeMemory next(folder.path());
        QVERIFY(!next.pinned().contains(QStringLiteral("A0")));
        QVERIFY(next.pinned().contains(QStringLiteral("C9")));
        // B4, pinned in the last round, survives both of these saves.
        QVERIFY(next.pinned().contains(QStringLiteral("B4")));
    }

    void aClickLeavesTheWritingToItsThread()
    {
        // Another program holds the lock beside the file: the click returns at once, and the
        // file is written once the lock is let go, not before and not without the lock.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir(folder.path()).filePath(CodeMemory::kFileName);
        // Takes the same lock name, path plus ".lock", that the memory waits on.
        QLockFile other(path + QStringLiteral(".lock"));
        QVERIFY(other.lock());
        CodeMemory memory(folder.path());
        memory.used(QStringLiteral("H10.3"));
        memory.pin(QStringLiteral("H52.1"));
        QCOMPARE(memory.recent(), QStringList{QStringLiteral("H10.3")});
        // While the other program holds the lock, nothing may be written yet.
        QVERIFY(!QFile::exists(path));
        other.unlock();
        // Polls for up to 10 seconds after the lock is let go.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
        const CodeMemory next(folder.path());
        QCOMPARE(next.recent(), QStringList{QStringLiteral("H10.3")});
        QCOMPARE(next.pinned(), QStringList{QStringLiteral("H52.1")});
    }

#ifndef Q_OS_WIN
    void aLinkInTheFilesPlaceIsNeitherReadNorWrittenThrough()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // What the link points at looks like a memory file, and is someone else's.
        const QString victim = QDir(folder.path()).filePath(QStringLiteral("victim.txt"));
        const QByteArray theirs = CodeMemory::toBytes({QStringLiteral("Z99")}, {});
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(theirs), theirs.size());
        file.close();
        QVERIFY(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QString path = QDir(folder.path()).filePath(CodeMemory::kFileName);
        QVERIFY(QFile::link(victim, path));

        CodeMemory memory(folder.path());
        QVERIFY(memory.pinned().isEmpty());
        memory.used(QStringLiteral("A00"));
        const AtomicFile::Written written = memory.flush();

        // The write is refused: the link is still a link, and its target keeps its bytes and its
        // 0644 mode.
        QVERIFY(!written);
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), theirs);
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(victim).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0644));
        // The desk goes on with the lists in memory.
        QCOMPARE(memory.recent(), QStringList{QStringLiteral("A00")});
    }

    void aPipeInTheFilesPlaceHoldsNothingUp()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = QDir(folder.path()).filePath(CodeMemory::kFileName);
        // A named pipe where the file should be.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        // Made and asked in a thread of the test's own, so that a hang fails the test rather
        // than stopping it.
        auto done = std::make_shared<std::atomic_bool>(false);
        auto written = std::make_shared<AtomicFile::Written>();
        // The detached thread may outlive this test if it hangs, so it captures the path as a copy
        // and the results through shared pointers, never by reference.
        std::thread([folder = folder.path().toStdString(), done, written] {
            CodeMemory memory(QString::fromStdString(folder));
            memory.leadingLines();
            memory.used(QStringLiteral("A00"));
            *written = memory.flush();
            *done = true;
        }).detach();
        QTRY_VERIFY_WITH_TIMEOUT(*done, 10000);
        QVERIFY(!*written);
        // The pipe is still there and has not been replaced by an ordinary file.
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }
#endif
};

QTEST_MAIN(TestCodeMemory)
#include "tst_code_memory.moc"
