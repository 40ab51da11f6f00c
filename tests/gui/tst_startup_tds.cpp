// The program started against SQL Server's own wire protocol: FreeTDS talks TDS to the test
// peer (tests/support/tds_server.py), which serves a SQLite fixture with SQL Server's column
// types. Every look-up screen shows its rows, the local copy is written, and with the peer
// gone the copy is offered; a peer that stops in the middle of a table ends in the desk's words.

#include "EveryScreen.h"
#include "FixtureDatabase.h"
#include "MenuNames.h"
#include "TdsServer.h"
#include "database/LocalCopy.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

class TestStartupTds : public QObject
{
    Q_OBJECT

    FixtureDatabase m_fixture;
    std::unique_ptr<TdsServer> m_server;
    QTemporaryDir m_folder;

    AppSettings settings(const TdsServer& server) const
    {
        AppSettings s;
        s.database = server.settings();
        return s;
    }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_TDS();
        QVERIFY(m_folder.isValid());
        QVERIFY(m_fixture.create(TdsServer::practiceSchema(), TdsServer::practiceRows()));
        m_server = std::make_unique<TdsServer>(m_fixture.path());
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    }

    void cleanupTestCase() { m_server.reset(); }

    // Every screen opens; the lists hold the peer's rows, non-ASCII names whole.
    void everyScreenShowsThePractice()
    {
        ProgramFixture program(settings(*m_server), MessageBoxes::Answer::Yes,
                               AppSettings::defaultFilePath(), nullptr, m_folder.path());
        QVERIFY(program.startUp());
        QVERIFY2(program.featuresOn(),
                 qPrintable(ProgramFixture::shown(MessageBoxes::Kind::Error).join(u'\n')));
        QVERIFY(!program.program().practiceData().isDemo());
        for (const QString& form :
             {QStringLiteral("frmMedicalAid"), QStringLiteral("frmMedicalCodes"),
              QStringLiteral("frmStores")}) {
            const QString entry = form == u"frmMedicalAid"     ? MenuName::medicalAidLookup
                                  : form == u"frmMedicalCodes" ? MenuName::medicalCodes
                                                               : MenuName::stores;
            QVERIFY2(openScreen(form, entry, -1), qPrintable(form));
        }
        QVERIFY2(openScreen(QStringLiteral("frmMedicalAidView"), QString(), 0),
                 "the medical aid detail");
        const auto* aids = mainWindow()->findChild<QListView*>(QStringLiteral("lbMedicalAid"));
        QVERIFY(aids && aids->model());
        QStringList names;
        for (int row = 0; row < aids->model()->rowCount(); ++row)
            names << aids->model()->index(row, 0).data().toString();
        QVERIFY2(names.contains(QStringLiteral("Ndlovu–Mthembu Fund")),
                 qPrintable(names.join(u'|')));
        QVERIFY2(names.contains(QStringLiteral("Ωmega Medical")), qPrintable(names.join(u'|')));
        QVERIFY2(names.filter(QStringLiteral("Discovery Health")).size() == 2,
                 qPrintable(names.join(u'|')));
        const auto* codes = mainWindow()->findChild<QTreeView*>(QStringLiteral("tvCodes"));
        QVERIFY(codes && codes->model());
        QCOMPARE(codes->model()->rowCount(), 4);
        auto* groups = mainWindow()->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
        auto* stores = mainWindow()->findChild<QAbstractItemView*>(QStringLiteral("lbStores"));
        QVERIFY(groups && stores);
        QStringList storeNames;
        for (int group = 0; group < groups->count(); ++group) {
            groups->setCurrentIndex(group);
            for (int row = 0; row < stores->model()->rowCount(); ++row)
                storeNames << stores->model()->index(row, 0).data().toString();
        }
        QVERIFY2(storeNames.contains(QStringLiteral("Müller Optometrists")),
                 qPrintable(storeNames.join(u'|')));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(LocalCopy(m_folder.path(), m_server->settings()).path()), 30000);
    }

    // The peer stops sending in the middle of the stores: the start-up gives up at the time
    // limit and says which table and why, whether or not the peer answers the driver's cancel.
    void aStalledReadEndsInTheDesksWords_data()
    {
        QTest::addColumn<bool>("ignoreCancel");
        QTest::newRow("cancel answered") << false;
        // FreeTDS gives up on its own when its cancel goes unanswered as well, before the
        // start-up's watchdog would.
        QTest::newRow("cancel unanswered") << true;
    }

    void aStalledReadEndsInTheDesksWords()
    {
        QFETCH(bool, ignoreCancel);
        TdsServer::Options options;
        options.stallTable = QStringLiteral("Stores");
        options.ignoreCancel = ignoreCancel;
        TdsServer stalled(m_fixture.path(), options);
        QVERIFY2(stalled.start(), qPrintable(stalled.errorString()));
        AppSettings s = settings(stalled);
        s.database.queryTimeoutSeconds = 1;
        ProgramFixture program(s);
        QVERIFY(program.startUp());
        QVERIFY(!program.featuresOn());
        const QStringList errors = ProgramFixture::shown(MessageBoxes::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral(
                     "Could not read the table dbo.Stores from the practice database Pellora")),
                 qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral(
                     "for longer than the 1 seconds a read may take (the QueryTimeout setting)")),
                 qPrintable(errors.first()));
    }

    // With the peer gone the copy written from it is offered and shown.
    void theServerGoneOffersTheCopy()
    {
        const DatabaseSettings database = m_server->settings();
        QVERIFY(QFile::exists(LocalCopy(m_folder.path(), database).path()));
        m_server.reset();
        AppSettings s;
        s.database = database;
        ProgramFixture program(s, MessageBoxes::Answer::Yes, AppSettings::defaultFilePath(),
                               nullptr, m_folder.path());
        MessageBoxes::setResponder([](const MessageBoxes::Shown& box) {
            if (!box.choice.isEmpty())
                return MessageBoxes::Answer::Choice;
            return box.kind == MessageBoxes::Kind::Confirm ? MessageBoxes::Answer::Yes
                                                           : MessageBoxes::Answer::Ok;
        });
        QVERIFY(program.startUp());
        const QStringList errors = ProgramFixture::shown(MessageBoxes::Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(
                     QStringLiteral("Could not connect to the practice database Pellora")),
                 qPrintable(errors.first()));
        QVERIFY(program.program().practiceData().isCopy());
        QVERIFY(program.featuresOn());
        QVERIFY(openScreen(QStringLiteral("frmMedicalCodes"), MenuName::medicalCodes, -1));
        const auto* codes = mainWindow()->findChild<QTreeView*>(QStringLiteral("tvCodes"));
        QVERIFY(codes && codes->model());
        QCOMPARE(codes->model()->rowCount(), 4);
    }
};

QTEST_MAIN(TestStartupTds)
#include "tst_startup_tds.moc"
