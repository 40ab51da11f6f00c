#include "app/DeskTexts.h"

#include <QTest>

// What the desk is told to do after the practice database failed to load must fit the fault:
// restarting cannot mend a wrong setting, and the settings cannot mend a busy server.
class TestDeskTexts : public QObject
{
    Q_OBJECT

private slots:
    void adviceFitsTheFailure_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("advice");
        const QString restart = QStringLiteral("then restart Frontwise, and when prompted, click "
                                               "\"Yes\".");
        QTest::newRow("unreadable settings file")
            << FailureKind::SettingsFile
            << "Ask whoever looks after this computer to repair or remove the settings file "
               "named above; " +
                   restart;
        QTest::newRow("wrong setting, unreachable server, refused login, missing table")
            << FailureKind::Settings
            << "Check the practice database settings (Email > Email Preferences > Practice "
               "Database) and press Test Connection; " +
                   restart;
        QTest::newRow("missing driver or plugin")
            << FailureKind::Installation
            << "Ask whoever looks after this computer to install what is named above; " + restart;
        QTest::newRow("locked, timed out or cut off")
            << FailureKind::Transient
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
        QTest::newRow("anything else")
            << FailureKind::Unspecified
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
    }

    void adviceFitsTheFailure()
    {
        QFETCH(FailureKind, kind);
        QFETCH(QString, advice);
        QCOMPARE(DeskTexts::loadAdvice(kind), advice);
        // The kind travels with the failure from where it happened to the status bar.
        const Result<int> failed =
            Result<int>::failure(Outcome::failure(QStringLiteral("x"), kind));
        QVERIFY(DeskTexts::databaseNotOpened(failed.outcome()).endsWith(advice));
    }
};

QTEST_GUILESS_MAIN(TestDeskTexts)
#include "tst_desk_texts.moc"
