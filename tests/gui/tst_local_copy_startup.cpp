// Start-ups with the local copy of the look-up tables, against a real PostgreSQL server read
// through ODBC: a good start writes the copy without touching the practice database; with the
// server stopped, the failure box offers the copy and every look-up screen works from it; a
// copy of another database is never offered, a damaged one is refused.

#include "EveryScreen.h"
#include "MenuNames.h"
#include "PostgresServer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <memory>

namespace {

// Boxes answered as the desk would to take the copy when it is offered (or not).
void answerTheOffer(bool take)
{
    // Boxes that carry a choice are answered Choice to take the copy, or Ok to decline it. All
    // other boxes get Yes when they are Confirm boxes and Ok otherwise.
    MessageBoxes::setResponder([take](const MessageBoxes::Shown& box) {
        if (!box.choice.isEmpty())
            return take ? MessageBoxes::Answer::Choice : MessageBoxes::Answer::Ok;
        return box.kind == MessageBoxes::Kind::Confirm ? MessageBoxes::Answer::Yes
                                                       : MessageBoxes::Answer::Ok;
    });
}

// The one error box shown so far (with its choice), or an empty one.
MessageBoxes::Shown theErrorBox()
{
    // Only error-kind boxes count. Zero or several of them give a Plain box with empty fields, so
    // a later comparison of text or choice fails instead of reading a wrong box.
    QList<MessageBoxes::Shown> errors;
    for (const MessageBoxes::Shown& box : MessageBoxes::shown()) {
        if (box.kind == MessageBoxes::Kind::Error)
            errors << box;
    }
    return errors.size() == 1 ? errors.first() : MessageBoxes::Shown{MessageBoxes::Kind::Plain, {}};
}

QString statusLine(const QString& name)
{
    const auto* label = mainWindow()->findChild<QLabel*>(name);
    // A missing or hidden label reads as an empty string, so tests assert "not shown" with
    // isEmpty.
    return label && label->isVisible() ? label->text() : QString();
}

} // namespace

// QtTest runs these slots in declaration order, and they share the server and the copy folder. The
// copy written by aGoodStartWritesTheCopy is used later, and the server stays down after
// theServerDownOffersTheCopy stops it. whatIsOffered saves good.sqlite, and
// preferencesShowsAndRemovesTheCopy depends on it.
class TestLocalCopyStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostgresServer> m_server;
    // The folder every fixture is given for the local copy. Together with the server settings it
    // determines copyPath.
    QTemporaryDir m_folder;

    // Same server as the fixture's, only the database name changed. The "Branch" row uses this to
    // start against a database whose copy the folder does not hold.
    AppSettings settingsFor(const QString& database) const
    {
        AppSettings settings;
        settings.database = m_server->settings();
        settings.database.name = database;
        return settings;
    }
    // The copy file LocalCopy derives from the folder and the server's own settings. The slots
    // create, harm, restore and remove the file at this path.
    QString copyPath() const { return LocalCopy(m_folder.path(), m_server->settings()).path(); }

private slots:
    void initTestCase()
    {
        // The server is started once, before any slot, and a failed start reports the server's own
        // error text.
        SKIP_WITHOUT_POSTGRES();
        QVERIFY(m_folder.isValid());
        m_server = std::make_unique<PostgresServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    }

    // Destroying the server object once all slots have run.
    void cleanupTestCase() { m_server.reset(); }

    // Clearing the responder after each slot keeps answers installed by one slot, such as
    // answerTheOffer, from answering the next slot's boxes.
    void cleanup() { MessageBoxes::clearResponder(); }

    // The demo database never leaves a copy behind.
    void theDemoWritesNone()
    {
        ProgramFixture program(AppSettings(), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr, m_folder.path());
        QVERIFY(program.startUp());
        QVERIFY(program.featuresOn());
        QVERIFY(program.program().practiceData().isDemo());
        // Waiting for background tasks first matters. Without it, an empty folder could just mean
        // the copy had not been written yet.
        QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(30)));
        QVERIFY(QDir(m_folder.path()).isEmpty());
    }

    // A good start writes the copy, readable by this user only, after the main window is up,
    // and leaves the practice database as it was.
    void aGoodStartWritesTheCopy()
    {
        // Snapshot taken before the start. It is compared afterwards to show the start-up left the
        // practice database unchanged.
        const Result<QString> before =
            m_server->query(QStringLiteral("Pellora"), PostgresServer::snapshotSql());
        QVERIFY2(before.ok(), qPrintable(before.message()));
        {
            ProgramFixture program(settingsFor(QStringLiteral("Pellora")),
                                   MessageBoxes::Answer::Yes, AppSettings::defaultFilePath(),
                                   nullptr, m_folder.path());
            QVERIFY(program.startUp());
            QVERIFY(program.featuresOn());
            QVERIFY(program.mainWindow().isVisible());
            // The copy is written in the background after the main window is up, so this waits up
            // to 30 s for the file.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copyPath()), 30000);
            QVERIFY(statusLine(QStringLiteral("lblCopyNotSaved")).isEmpty());
            QVERIFY(!program.mainWindow().windowTitle().contains(u"copy", Qt::CaseInsensitive));
        }
#ifdef Q_OS_UNIX
        // QFile reports the current user's ReadUser and WriteUser beside the owner flags, so those
        // are masked off. What remains must be exactly owner read and write, with no group or
        // other bits.
        QCOMPARE(QFile::permissions(copyPath()) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
#endif
        // Waits up to 10 s until no other client session is connected. pg_backend_pid() excludes
        // the checking query's own session, so "0" means the program's connections are all closed.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server
                ->query(QStringLiteral("Pellora"),
                        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE backend_type "
                                       "= 'client backend' AND pid <> pg_backend_pid();"))
                .value()
                .trimmed(),
            QStringLiteral("0"), 10000);
        const Result<QString> after =
            m_server->query(QStringLiteral("Pellora"), PostgresServer::snapshotSql());
        QCOMPARE(after.value(), before.value());
    }

    // Where the copy cannot be saved, the status bar says so once; nothing else changes.
    void aCopyThatCannotBeSavedIsReported()
    {
        // A plain file is created and the copy folder is put beneath it, so the folder cannot be
        // made. The file is removed at the end so later slots find the folder as before.
        const QString blocked = m_folder.filePath(QStringLiteral("a-file"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ProgramFixture program(settingsFor(QStringLiteral("Pellora")), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr,
                               blocked + QStringLiteral("/copies"));
        QVERIFY(program.startUp());
        QVERIFY(program.featuresOn());
        QTRY_VERIFY_WITH_TIMEOUT(!statusLine(QStringLiteral("lblCopyNotSaved")).isEmpty(), 30000);
        QVERIFY2(statusLine(QStringLiteral("lblCopyNotSaved"))
                     .startsWith(QStringLiteral("The local copy of the look-up tables could not "
                                                "be saved")),
                 qPrintable(statusLine(QStringLiteral("lblCopyNotSaved"))));
        // A failed save must show only the status line, never an error box.
        QVERIFY(ProgramFixture::shown(MessageBoxes::Kind::Error).isEmpty());
        QVERIFY(QFile::remove(blocked));
    }

    // The server stopped: the failure box offers the copy, and every look-up works from it,
    // saying so in the status bar and in each screen's title.
    void theServerDownOffersTheCopy()
    {
        // Needs the copy written by aGoodStartWritesTheCopy. The server is stopped here and stays
        // down for every later slot.
        QVERIFY(QFile::exists(copyPath()));
        m_server->stop();
        ProgramFixture program(settingsFor(QStringLiteral("Pellora")), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr, m_folder.path());
        // What the splash says while the offer waits, and after it was taken.
        QString splashAtOffer;
        // Records the splash text at the moment the offer is asked, then takes the copy. Boxes
        // without a choice are answered Yes.
        MessageBoxes::setResponder([&](const MessageBoxes::Shown& box) {
            if (box.choice.isEmpty())
                return MessageBoxes::Answer::Yes;
            splashAtOffer = program.splash().progressLabel()->text();
            return MessageBoxes::Answer::Choice;
        });
        // The spy is attached before startUp so every progress step of the start-up is recorded.
        QSignalSpy progress(&program.program().startup(), &StartupSequence::progress);
        QVERIFY(program.startUp());

        // While the offer waits, the splash must not yet claim to be reading the copy. Reading
        // must appear among the progress steps only after the copy is taken.
        QVERIFY2(!splashAtOffer.contains(QStringLiteral("Reading")), qPrintable(splashAtOffer));
        QStringList said;
        for (const QList<QVariant>& step : progress)
            said << progressWords(step.first().value<StartupProgress>());
        QVERIFY2(said.contains(QStringLiteral("Reading the local copy of the look-up tables")),
                 qPrintable(said.join(u'|')));
        // theErrorBox needs exactly one error box, the connection failure. Otherwise its empty
        // fallback makes the okText comparison fail.
        const MessageBoxes::Shown box = theErrorBox();
        QCOMPARE(box.okText, QStringLiteral("Carry on without it"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Could not connect to the practice database "
                                                    "Pellora")),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("keeps a copy of the medical aids")),
                 qPrintable(box.text));
        QVERIFY(!box.text.contains(QStringLiteral(" old: ")));
        const PracticeData& data = program.program().practiceData();
        QVERIFY(data.isCopy());
        // The choice button names the copy's read time in LocalCopy::shownTime's form, the same
        // form the status line uses.
        QCOMPARE(box.choice,
                 QStringLiteral("Use the copy from ") + LocalCopy::shownTime(data.readAt()));
        QVERIFY(program.featuresOn());

        const QString status = statusLine(QStringLiteral("lblDatabaseProblem"));
        QVERIFY2(status.startsWith(QStringLiteral("The practice database could not be reached")),
                 qPrintable(status));
        QVERIFY2(
            status.contains(QStringLiteral("copy from ") + LocalCopy::shownTime(data.readAt())),
            qPrintable(status));
        QVERIFY(program.mainWindow().windowTitle().contains(u"copy", Qt::CaseInsensitive));

        const QList<std::pair<QString, QString>> lookUps = {
            {QStringLiteral("frmMedicalAid"), MenuName::medicalAidLookup},
            {QStringLiteral("frmMedicalAidView"), QString()},
            {QStringLiteral("frmMedicalCodes"), MenuName::medicalCodes},
            {QStringLiteral("frmStores"), MenuName::stores},
        };
        // Each look-up screen must open from the copy, and its subwindow title must end in "
        // (copy)".
        for (const auto& [form, entry] : lookUps) {
            QWidget* screen = openScreen(form, entry, -1);
            QVERIFY2(screen, qPrintable(form));
            QVERIFY2(mainWindow()->hostOf(screen)->windowTitle().endsWith(u" (copy)"),
                     qPrintable(mainWindow()->hostOf(screen)->windowTitle()));
        }
        // The screens show the copy's rows (the detail screen opened from the list's first aid).
        const auto* codes = mainWindow()->findChild<QTreeView*>(QStringLiteral("tvCodes"));
        QVERIFY(codes && codes->model());
        QCOMPARE(codes->model()->rowCount(), 3);
        auto* groups = mainWindow()->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
        auto* stores = mainWindow()->findChild<QAbstractItemView*>(QStringLiteral("lbStores"));
        QVERIFY(groups && stores);
        // Stores are listed per buying group, so rows are counted over every combo entry. Only
        // that some store shows is required.
        int listed = 0;
        for (int group = 0; group < groups->count(); ++group) {
            groups->setCurrentIndex(group);
            listed += stores->model()->rowCount();
        }
        QVERIFY(listed > 0);
        // The connection failure is still the only error box, and opening the look-ups added no
        // plain box.
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error).size(), 1);
        QVERIFY(ProgramFixture::shown(MessageBoxes::Kind::Plain).isEmpty());
        // The copy itself is not copied again.
        QVERIFY(statusLine(QStringLiteral("lblCopyNotSaved")).isEmpty());

        // What the copy does not hold says so, each by its name.
        const QList<std::pair<QString, QString>> notInCopy = {
            {MenuName::stockLookup, QStringLiteral("Stock Lookup")},
            {MenuName::suppliers, QStringLiteral("List of Suppliers")},
            {MenuName::query, QStringLiteral("Query")},
        };
        // Shown boxes are cleared before each action, so told holds only that action's message, of
        // either kind. Exactly one is allowed.
        for (const auto& [entry, name] : notInCopy) {
            MessageBoxes::clearShown();
            mainWindow()->findChild<QAction*>(entry)->trigger();
            const QStringList told = ProgramFixture::shown(MessageBoxes::Kind::Plain) +
                                     ProgramFixture::shown(MessageBoxes::Kind::Error);
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().startsWith(name + QStringLiteral(" is not in the local copy")),
                     qPrintable(told.first()));
        }
        // Preferences says the copy it offers to remove is the one in use.
        QWidget* preferences =
            openScreen(QStringLiteral("frmPreferences"), MenuName::emailPreferences, 1);
        QVERIFY(preferences);
        const QString copyLine =
            preferences->findChild<QLabel*>(QStringLiteral("lblLocalCopy"))->text();
        QVERIFY2(copyLine.contains(QStringLiteral("The look-ups show the local copy now")),
                 qPrintable(copyLine));
    }

    // Declined, the start-up ends as it does without a copy.
    void aDeclinedCopyChangesNothing()
    {
        ProgramFixture program(settingsFor(QStringLiteral("Pellora")), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr, m_folder.path());
        answerTheOffer(false);
        QVERIFY(program.startUp());
        QVERIFY(!theErrorBox().choice.isEmpty());
        QVERIFY(!program.featuresOn());
        QVERIFY(!program.program().practiceData().isLoaded());
        QVERIFY(statusLine(QStringLiteral("lblDatabaseProblem"))
                    .startsWith(QStringLiteral("The practice database could not be opened")));
    }

    // Never the wrong practice, never a copy that cannot be trusted; an old one says its age.
    void whatIsOffered_data()
    {
        // database is the database the start-up targets, and harm says what is done to the copy
        // first. offered says whether the box must offer it, and said gives text the box must
        // contain, or is empty.
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("harm");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("said");
        QTest::newRow("another database's copy is not offered") << "Branch"
                                                                << "" << false << "";
        QTest::newRow("a damaged copy is refused") << "Pellora"
                                                   << "overwrite" << false << "damaged";
        QTest::newRow("a cut-off copy is refused") << "Pellora"
                                                   << "truncate" << false << "cut off";
        QTest::newRow("an old copy is offered with its age") << "Pellora"
                                                             << "age" << true << "45 days old";
    }

    // good.sqlite is saved once from the intact copy. Every row then restores the copy from it, so
    // one row's harm never carries into the next.
    void whatIsOffered()
    {
        QFETCH(QString, database);
        QFETCH(QString, harm);
        QFETCH(bool, offered);
        QFETCH(QString, said);
        // A fresh copy of the good one, harmed as the row says.
        const QString good = m_folder.filePath(QStringLiteral("good.sqlite"));
        if (!QFile::exists(good))
            QVERIFY(QFile::copy(copyPath(), good));
        QFile::remove(copyPath());
        QVERIFY(QFile::copy(good, copyPath()));
        QFile file(copyPath());
        // Makes the restored file writable by its owner so the harm below can be applied.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        if (harm == u"truncate") {
            // Halves the file, for example 40960 bytes to 20480.
            QVERIFY(file.resize(file.size() / 2));
        } else if (harm == u"overwrite") {
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Keeps the first 8192 bytes and overwrites the rest with the same number of 'x'
            // bytes. The size stays the same, but the contents are damaged.
            QVERIFY(file.seek(8192));
            file.write(QByteArray(file.size() - 8192, 'x'));
            file.close();
        } else if (harm == u"age") {
            {
                // Opens the copy through Qt's SQLite driver under its own connection name and
                // moves read_at back 45 days in ISO form. The inner block ends the database and
                // query handles before removeDatabase, which warns while a connection is still in
                // use.
                QSqlDatabase db =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("aging"));
                db.setDatabaseName(copyPath());
                QVERIFY(db.open());
                QSqlQuery update(db);
                update.prepare(QStringLiteral("UPDATE frontwise_copy SET value = ? WHERE key = "
                                              "'read_at'"));
                update.addBindValue(
                    QDateTime::currentDateTimeUtc().addDays(-45).toString(Qt::ISODate));
                QVERIFY(update.exec());
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("aging"));
        }

        ProgramFixture program(settingsFor(database), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr, m_folder.path());
        // The offer, when made, is taken, so featuresOn and isCopy must both follow offered.
        answerTheOffer(true);
        QVERIFY(program.startUp());
        const MessageBoxes::Shown box = theErrorBox();
        QVERIFY2(box.text.startsWith(QStringLiteral("Could not connect to the practice database ") +
                                     database),
                 qPrintable(box.text));
        QCOMPARE(!box.choice.isEmpty(), offered);
        QCOMPARE(program.featuresOn(), offered);
        QCOMPARE(program.program().practiceData().isCopy(), offered);
        if (!said.isEmpty())
            QVERIFY2(box.text.contains(said), qPrintable(box.text));
        // A refused copy must be explained in the box, naming the local copy of the look-up
        // tables.
        if (!offered && !said.isEmpty()) {
            QVERIFY2(box.text.contains(QStringLiteral("The local copy of the look-up tables")),
                     qPrintable(box.text));
        }
    }

    // The real box: the offer is a button of its own beside OK, the default only when asked;
    // Escape keeps to OK.
    void theOfferIsABoxButton_data()
    {
        QTest::addColumn<bool>("choiceFirst");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("taken");
        QTest::newRow("Enter on a recent copy") << true << int(Qt::Key_Return) << true;
        QTest::newRow("Enter on an old copy") << false << int(Qt::Key_Return) << false;
        QTest::newRow("Escape") << true << int(Qt::Key_Escape) << false;
    }

    // Clears the responder so the real QMessageBox is shown. The zero-delay timer runs once the
    // box's modal loop is running. It reads the button texts with the & mnemonic markers removed,
    // then presses the row's key.
    void theOfferIsABoxButton()
    {
        QFETCH(bool, choiceFirst);
        QFETCH(int, key);
        QFETCH(bool, taken);
        MessageBoxes::clearResponder();
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (const QAbstractButton* button : box->buttons())
                buttons << button->text().remove(u'&');
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        // choiceFirst decides the default button. Enter takes the copy only when it is the
        // default, and Escape answers false in every row.
        const bool answer = MessageBoxes::errorWithChoice(
            nullptr, QStringLiteral("Could not connect."), QStringLiteral("Use the copy"),
            choiceFirst, QString(), QStringLiteral("Carry on without it"));
        QVERIFY2(buttons.contains(QStringLiteral("Use the copy")), qPrintable(buttons.join(u',')));
        QVERIFY2(buttons.contains(QStringLiteral("Carry on without it")),
                 qPrintable(buttons.join(u',')));
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(answer, taken);
    }

    // Preferences shows the copy's time and size, and removes it after asking.
    void preferencesShowsAndRemovesTheCopy()
    {
        // whatIsOffered leaves the last row's aged copy behind, so the good one is restored here.
        QFile::remove(copyPath());
        QVERIFY(QFile::copy(m_folder.filePath(QStringLiteral("good.sqlite")), copyPath()));
        // The settings file names the same server, port and database. The fixture gets it with
        // Answer::No.
        QTemporaryDir settingsFolder;
        const QString settingsPath = settingsFolder.filePath(QStringLiteral("Frontwise.ini"));
        QFile ini(settingsPath);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        const DatabaseSettings server = m_server->settings();
        ini.write(QStringLiteral("[Database]\nServer=%1\nPort=%2\nName=Pellora\n")
                      .arg(server.server)
                      .arg(server.port)
                      .toUtf8());
        ini.close();
        ProgramFixture program(settingsFor(QStringLiteral("Pellora")), MessageBoxes::Answer::No,
                               settingsPath, nullptr, m_folder.path());
        QVERIFY(program.startUp());
        // Installed after the start-up, so it affects only later boxes: the removal's confirm box
        // is answered Yes.
        answerTheOffer(true);
        QWidget* preferences =
            openScreen(QStringLiteral("frmPreferences"), MenuName::emailPreferences, 1);
        QVERIFY(preferences);
        auto* label = preferences->findChild<QLabel*>(QStringLiteral("lblLocalCopy"));
        auto* remove = preferences->findChild<QPushButton*>(QStringLiteral("btnRemoveCopy"));
        QVERIFY(label && remove);
        // The facts are read separately through LocalCopy. The label must show the same read time
        // and the size in SI units to one decimal, as in "1.2 MB".
        const Result<LocalCopy::Facts> facts = LocalCopy(m_folder.path(), server).facts();
        QVERIFY2(facts.ok(), qPrintable(facts.message()));
        QVERIFY2(label->text().contains(LocalCopy::shownTime(facts.value().readAt)),
                 qPrintable(label->text()));
        // In the units a desk knows, never KiB or MiB.
        QVERIFY2(label->text().contains(QLocale().formattedDataSize(facts.value().bytes, 1,
                                                                    QLocale::DataSizeSIFormat)),
                 qPrintable(label->text()));
        QVERIFY2(!label->text().contains(QStringLiteral("iB")), qPrintable(label->text()));
        // Not the copy in use: the start-up did not read the practice database at all.
        QVERIFY2(!label->text().contains(QStringLiteral("show the local copy now")),
                 qPrintable(label->text()));
        QVERIFY(remove->isEnabled());
        MessageBoxes::clearShown();
        remove->click();
        // The removal asks exactly once before deleting.
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Confirm).size(), 1);
        // A hasty Enter keeps the copy.
        QVERIFY(MessageBoxes::shown().constLast().noByDefault);
        // Once confirmed, the file is gone, the button is disabled and the label says there is no
        // copy.
        QVERIFY(!QFile::exists(copyPath()));
        QVERIFY(!remove->isEnabled());
        QVERIFY2(label->text().startsWith(QStringLiteral("No local copy")),
                 qPrintable(label->text()));
    }
};

QTEST_MAIN(TestLocalCopyStartup)
#include "tst_local_copy_startup.moc"
