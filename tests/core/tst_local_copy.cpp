// The local copy of the look-up tables as a file: written from a real practice database on a
// PostgreSQL server (typed values, NULLs, non-ASCII text, read through ODBC), read back value
// for value, and refused, saying why, when it is damaged, cut off, of another format or of
// another database.

#include "PostgresServer.h"
#include "SmallFileSystem.h"
#include "database/LocalCopy.h"
#include "database/Values.h"
#include "text/DatabaseTexts.h"
#include "text/LocalCopyTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/time.h>
#endif

namespace {

const QList<PracticeTable> kShown = {PracticeTable::IcdCodes, PracticeTable::Stores,
                                     PracticeTable::MedicalAids};

// Runs SQL on a copy file behind the program's back, as a person or a fault might.
bool changeFile(const QString& path, const QString& sql)
{
    bool done = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tampering"));
        db.setDatabaseName(path);
        done = db.open() && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tampering"));
    return done;
}

} // namespace

class TestLocalCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostgresServer> m_server;
    QTemporaryDir m_folder;
    PracticeData m_read; // the practice database as read from the server

    LocalCopy copyOf(const QString& database) const
    {
        DatabaseSettings settings = m_server->settings();
        settings.name = database;
        return LocalCopy(m_folder.path(), settings);
    }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_POSTGRES();
        m_server = std::make_unique<PostgresServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        QVERIFY2(m_server->createPracticeDatabase(QStringLiteral("Branch")),
                 qPrintable(m_server->errorString()));
        const Result<PracticeData> read = PracticeData::load(m_server->settings());
        QVERIFY2(read.ok(), qPrintable(DatabaseTexts::told(read)));
        m_read = read.value();
    }

    void cleanupTestCase() { m_server.reset(); }

    // Every cell of the three shown tables comes back as it was read: value, type and NULL;
    // the tables nothing shows are not in the copy and say so when asked for.
    void readsBackWhatWasWritten()
    {
        const LocalCopy copy = copyOf(QStringLiteral("Pellora"));
        QVERIFY(copy.wanted(m_read));
        const Outcome written = copy.write(m_read);
        QVERIFY2(written.ok(), qPrintable(DatabaseTexts::told(written)));
#ifdef Q_OS_UNIX
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(copy.path()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, mode_t(0600));
#endif
        // Nothing of the work is left beside it.
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QFileInfo(copy.path()).fileName()});

        const Result<PracticeData> back = copy.read();
        QVERIFY2(back.ok(), qPrintable(DatabaseTexts::told(back)));
        const PracticeData& data = back.value();
        QVERIFY(data.isCopy());
        QVERIFY(data.isLoaded());
        QVERIFY(!data.isDemo());
        QCOMPARE(data.readAt().toSecsSinceEpoch(), m_read.readAt().toSecsSinceEpoch());
        QCOMPARE(data.which().kind, DatabaseName::Kind::Copy);
        QCOMPARE(data.which().readAt, data.readAt());
        const QString named = DatabaseTexts::named(data.which());
        QVERIFY2(named.contains(QStringLiteral("local copy of the practice database Pellora on ")),
                 qPrintable(named));
        for (const PracticeTable id : kShown) {
            const Table& before = *m_read.table(id);
            const Table* after = data.table(id);
            QVERIFY(after);
            QCOMPARE(after->name(), before.name());
            QCOMPARE(after->columns(), before.columns());
            QCOMPARE(after->rowCount(), before.rowCount());
            for (qsizetype row = 0; row < before.rowCount(); ++row) {
                for (int column = 0; column < before.columns().size(); ++column) {
                    const QString where = before.name() + u' ' + before.columns().at(column) +
                                          u' ' + QString::number(row);
                    QCOMPARE(after->isNull(row, column), before.isNull(row, column));
                    QVERIFY2(
                        after->value(row, column).metaType() ==
                            before.value(row, column).metaType(),
                        qPrintable(where + u' ' + after->value(row, column).metaType().name()));
                    QCOMPARE(after->value(row, column), before.value(row, column));
                    QCOMPARE(after->text(row, column), before.text(row, column));
                }
            }
        }
        const Result<const Table*> stock = data.read(PracticeTable::Stock);
        QVERIFY(!stock.ok());
        QVERIFY2(DatabaseTexts::told(stock).startsWith(
                     QStringLiteral("The table dbo.Stock_FieldsStd is not in the local copy")),
                 qPrintable(DatabaseTexts::told(stock)));

        const Result<LocalCopy::Facts> facts = copy.facts();
        QVERIFY2(facts.ok(), qPrintable(DatabaseTexts::told(facts)));
        QCOMPARE(facts.value().bytes, QFileInfo(copy.path()).size());
        QCOMPARE(facts.value().readAt.toSecsSinceEpoch(), m_read.readAt().toSecsSinceEpoch());
    }

    // Only what was read from a practice server is copied: not the demo, not a copy.
    void onlyTheServersTablesAreCopied()
    {
        const Result<PracticeData> demo = PracticeData::load(DatabaseSettings());
        QVERIFY2(demo.ok(), qPrintable(DatabaseTexts::told(demo)));
        const LocalCopy demoCopy(m_folder.path(), DatabaseSettings());
        QVERIFY(!demoCopy.isKept());
        QVERIFY(!demoCopy.wanted(demo.value()));
        QVERIFY(!demoCopy.write(demo.value()).ok());
        QVERIFY(!copyOf(QStringLiteral("Pellora")).wanted(demo.value()));
        const Result<PracticeData> back = copyOf(QStringLiteral("Pellora")).read();
        QVERIFY2(back.ok(), qPrintable(DatabaseTexts::told(back)));
        QVERIFY(!copyOf(QStringLiteral("Pellora")).wanted(back.value()));
    }

    // A copy that is not whole, not ours or not of this database is refused, saying why; the
    // good copy is written again before each case.
    void refusesWhatItCannotTrust_data()
    {
        QTest::addColumn<QString>("harm");
        QTest::addColumn<QString>("said");
        QTest::newRow("cut off") << "truncate"
                                 << "cut off";
        QTest::newRow("pages overwritten") << "overwrite"
                                           << "damaged";
        QTest::newRow("not a SQLite file") << "garbage"
                                           << "not a SQLite file";
        QTest::newRow("older format") << "older"
                                      << "older Frontwise in format 0";
        QTest::newRow("another program's file") << "foreign"
                                                << "not a copy Frontwise wrote";
        QTest::newRow("another database's copy") << "swapped"
                                                 << "holds the practice database Branch on";
        QTest::newRow("read in the future") << "future"
                                            << "has not come yet";
#ifdef Q_OS_UNIX
        QTest::newRow("a link to a good copy") << "link"
                                               << "not an ordinary file";
        QTest::newRow("a pipe") << "pipe"
                                << "not an ordinary file";
#endif
    }

    void refusesWhatItCannotTrust()
    {
        QFETCH(QString, harm);
        QFETCH(QString, said);
        const LocalCopy copy = copyOf(QStringLiteral("Pellora"));
        QVERIFY(copy.write(m_read).ok());
        const QString path = copy.path();
        QFile file(path);
        if (harm == u"truncate") {
            QVERIFY(file.resize(file.size() / 2));
        } else if (harm == u"overwrite") {
            // Every page after the first two, the schema's, filled with noise.
            QVERIFY(file.open(QIODevice::ReadWrite));
            const QByteArray whole = file.readAll();
            QByteArray noise(whole.size() - 8192, 'x');
            QVERIFY(file.seek(8192));
            QCOMPARE(file.write(noise), noise.size());
            file.close();
        } else if (harm == u"garbage") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(4096, 'x'));
            file.close();
        } else if (harm == u"older") {
            QVERIFY(changeFile(path, QStringLiteral("UPDATE frontwise_copy SET value = '0' WHERE "
                                                    "key = 'format_version'")));
        } else if (harm == u"foreign") {
            QVERIFY(changeFile(path, QStringLiteral("DROP TABLE frontwise_copy")));
        } else if (harm == u"swapped") {
            const Result<PracticeData> branch = [&] {
                DatabaseSettings settings = m_server->settings();
                settings.name = QStringLiteral("Branch");
                return PracticeData::load(settings);
            }();
            QVERIFY2(branch.ok(), qPrintable(DatabaseTexts::told(branch)));
            const LocalCopy other = copyOf(QStringLiteral("Branch"));
            QVERIFY(other.write(branch.value()).ok());
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(other.path(), path));
        } else if (harm == u"future") {
            QVERIFY(
                changeFile(path, QStringLiteral("UPDATE frontwise_copy SET value = "
                                                "'2999-01-01T00:00:00Z' WHERE key = 'read_at'")));
        } else if (harm == u"link") {
            // A good copy, of this very database, but not in the program's own file.
            const QString elsewhere = m_folder.filePath(QStringLiteral("elsewhere.sqlite"));
            QFile::remove(elsewhere);
            QVERIFY(QFile::rename(path, elsewhere));
            QVERIFY(QFile::link(elsewhere, path));
        } else if (harm == u"pipe") {
#ifdef Q_OS_UNIX
            QVERIFY(QFile::remove(path));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        const Result<PracticeData> read = copy.read();
        QVERIFY(!read.ok());
        QVERIFY2(DatabaseTexts::told(read).startsWith(
                     QStringLiteral("The local copy of the look-up tables")),
                 qPrintable(DatabaseTexts::told(read)));
        QVERIFY2(DatabaseTexts::told(read).contains(said), qPrintable(DatabaseTexts::told(read)));
        // Preferences is told the same, where its shorter look sees it.
        const Result<LocalCopy::Facts> facts = copy.facts();
        if (harm != u"overwrite")
            QVERIFY2(!facts.ok() && DatabaseTexts::told(facts).contains(said),
                     qPrintable(DatabaseTexts::told(facts)));
        // The next write puts an ordinary file of its own in the place of a link or a pipe.
        if (harm == u"link" || harm == u"pipe") {
            QVERIFY(QFile::remove(path));
            QFile::remove(m_folder.filePath(QStringLiteral("elsewhere.sqlite")));
        }
    }

    // What a program that ended while writing its copy left behind goes at the next start
    // (here, the next write); what a program running now is writing stays.
    void leftoversOfAnEndedProgramAreRemoved()
    {
#ifndef Q_OS_UNIX
        QSKIP("a folder's time is set here with the Unix call");
#else
        const LocalCopy copy = copyOf(QStringLiteral("Pellora"));
        const QDir folder(m_folder.path());
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
        const auto leave = [&](const QString& name, bool old) {
            QVERIFY(QFileInfo(name).path() == u"." || folder.mkpath(QFileInfo(name).path()));
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
            file.close();
            if (!old)
                return;
            // The file's time, then its folder's, which making the file changed.
            for (QString part = name; !part.isEmpty() && part != u".";
                 part = QFileInfo(part).path()) {
                const timeval times[2] = {{time_t(before.toSecsSinceEpoch()), 0},
                                          {time_t(before.toSecsSinceEpoch()), 0}};
                QCOMPARE(::utimes(QFile::encodeName(folder.filePath(part)).constData(), times), 0);
            }
        };
        const QString name = QFileInfo(copy.path()).fileName();
        leave(QStringLiteral("copy-Ab12Cd/copy.sqlite"), true);
        leave(name + QStringLiteral(".Xy34Zw"), true);
        leave(QStringLiteral("copy-Running/copy.sqlite"), false);
        leave(name + QStringLiteral(".Runnin"), false);
        leave(QStringLiteral("notes.txt"), true);

        QVERIFY(copy.write(m_read).ok());

        QStringList left = folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        left.sort();
        QStringList expected{QStringLiteral("copy-Running"), name, name + QStringLiteral(".Runnin"),
                             QStringLiteral("notes.txt")};
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY(QDir(folder.filePath(QStringLiteral("copy-Running"))).removeRecursively());
        QVERIFY(QFile::remove(folder.filePath(name + QStringLiteral(".Runnin"))));
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("notes.txt"))));
#endif
    }

    // A disk without room for the copy and a margin: the write is not started, says so in the
    // desk's words, and leaves nothing behind; the copy kept before stays.
    void aFullDiskIsToldInTheDesksWords()
    {
        const QString small = m_folder.filePath(QStringLiteral("small"));
        SmallFileSystem disk(small, QStringLiteral("4m"));
        if (!disk.skipReason().isEmpty())
            QSKIP(qPrintable(disk.skipReason()));
        DatabaseSettings settings = m_server->settings();
        settings.name = QStringLiteral("Pellora");
        const LocalCopy copy(small, settings);
        QVERIFY(disk.fill());

        const Outcome written = copy.write(m_read);

        QVERIFY(!written.ok());
        QVERIFY2(DatabaseTexts::told(written).contains(QStringLiteral("Free some space")),
                 qPrintable(DatabaseTexts::told(written)));
        QVERIFY2(!DatabaseTexts::told(written).contains(QStringLiteral("Unable to")) &&
                     !DatabaseTexts::told(written).contains(QStringLiteral("database or disk")),
                 qPrintable(DatabaseTexts::told(written)));
        QCOMPARE(QDir(small).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{QStringLiteral("filler")});
    }

    // Another database on the same server has a copy of its own, and a copy is removed whole.
    void eachDatabaseHasItsOwnCopy()
    {
        const LocalCopy pellora = copyOf(QStringLiteral("Pellora"));
        const LocalCopy branch = copyOf(QStringLiteral("Branch"));
        QVERIFY(pellora.path() != branch.path());
        QVERIFY(pellora.write(m_read).ok());
        QVERIFY(branch.remove().ok());
        QVERIFY(!branch.exists());
        QVERIFY(pellora.exists());
        QVERIFY(pellora.remove().ok());
        QVERIFY(!pellora.exists());
    }

    void agesInWords_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("words");
        QTest::newRow("today") << 0 << "less than a day";
        QTest::newRow("one day") << 1 << "1 day";
        QTest::newRow("weeks") << 41 << "41 days";
        QTest::newRow("months") << 100 << "about 3 months";
        QTest::newRow("years") << 800 << "about 2 years";
    }

    void agesInWords()
    {
        QFETCH(int, days);
        QFETCH(QString, words);
        QCOMPARE(LocalCopyTexts::ageInWords(days), words);
    }
};

QTEST_GUILESS_MAIN(TestLocalCopy)
#include "tst_local_copy.moc"
