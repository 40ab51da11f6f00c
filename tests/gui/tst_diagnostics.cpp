// Help > Copy Diagnostics and the log folder in About, on the demo database with a log of the
// test's own and a settings file holding passwords.

#include "FrontwiseVersion.h"
#include "GuiActions.h"
#include "ProgramFixture.h"
#include "core/LogFile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Answer = MessageBoxes::Answer;

// Each slot writes its own settings file and log into m_dir, a temporary folder that is removed
// with the test object. It then starts the program through ProgramFixture with both.
class TestDiagnostics : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Both slots use this one file, so each must write it before starting the program.
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }

    // Opening with WriteOnly truncates the file, so nothing an earlier slot wrote is left.
    void writeSettings(const QByteArray& bytes) const
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void copiesWhatASupportCallNeeds()
    {
        // Both groups hold a password, so the output must show each as set but not shown. The
        // other keys must appear with their values.
        writeSettings("[Database]\nPassword=Db-Pw-Kept-19\nCopyMaxAgeDays=9\n"
                      "[Mail]\nServer=mail.example.org:587\nPassword=Mail-Pw-Kept-23\n");
        LogFile log({m_dir.filePath(QStringLiteral("logs"))});
        // 300 events are written, more than the 200 lines the diagnostics copy, so events 0 to 99
        // must be left out.
        for (int i = 0; i < 300; ++i)
            log.write(QtInfoMsg, "frontwise.search", QStringLiteral("event %1").arg(i));
        ProgramFixture program(AppSettings::fromFile(settingsPath()), Answer::Yes, settingsPath(),
                               nullptr, QString(), QString(), &log);
        QVERIFY(program.startUp());
        // Clearing the clipboard and the recorded boxes first means the text read and the one
        // Plain box counted come from this menu choice alone.
        QGuiApplication::clipboard()->clear();
        MessageBoxes::clearShown();
        chooseMenuEntry(MenuName::copyDiagnostics);
        const QString text = QGuiApplication::clipboard()->text();
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Plain).size(), 1);

        for (const QString& expected : {
                 QStringLiteral("\nVersion: " FRONTWISE_VERSION "\n"),
                 QStringLiteral("\nQt: %1 (built with " QT_VERSION_STR ")\n")
                     .arg(QLatin1String(qVersion())),
                 QStringLiteral("\nSystem: ") + QSysInfo::prettyProductName(),
                 QStringLiteral("\nODBC drivers installed: "),
                 QStringLiteral("\nODBC driver in use: none\n"),
                 QStringLiteral("\nPractice database: the demo practice database\n"),
                 QStringLiteral("\n  Database/Password = (set, not shown)\n"),
                 QStringLiteral("\n  Mail/Password = (set, not shown)\n"),
                 QStringLiteral("\n  Database/CopyMaxAgeDays = 9\n"),
                 QStringLiteral("\n  Mail/Server = mail.example.org:587\n"),
                 QStringLiteral("\n  Database/Name = Pellora (default)\n"),
                 QStringLiteral("\nKeychain: "),
                 QStringLiteral("\nLocal copy: none kept"),
                 QStringLiteral("\nLog: ") + QDir::toNativeSeparators(log.path()) + u'\n',
             }) {
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral("\n---\n") + text));
        }
        // Both written passwords contain this fragment, so one check shows neither was copied.
        QVERIFY(!text.contains(QLatin1String("Pw-Kept")));
        // The log's last 200 lines, oldest first (this log is not Qt's handler: it holds
        // only the test's lines).
        const QString tail = text.mid(text.indexOf(QLatin1String("Last 200 lines of the log:\n")));
        // The heading is the first piece of `tail`; mid(1) drops it, leaving events 100 to 299.
        const QStringList lines = tail.split(u'\n', Qt::SkipEmptyParts).mid(1);
        QCOMPARE(lines.size(), 200);
        QVERIFY2(lines.first().endsWith(QLatin1String(" info     frontwise.search: event 100")),
                 qPrintable(lines.first()));
        QVERIFY2(lines.last().endsWith(QLatin1String(" info     frontwise.search: event 299")),
                 qPrintable(lines.last()));
    }

    void aboutSaysWhereTheLogIs()
    {
        // An empty settings file is enough: only the log folder is checked.
        writeSettings("");
        LogFile log({m_dir.filePath(QStringLiteral("logs"))});
        ProgramFixture program(AppSettings::fromFile(settingsPath()), Answer::No, settingsPath(),
                               nullptr, QString(), QString(), &log);
        QVERIFY(program.startUp());
        MessageBoxes::clearShown();
        chooseMenuEntry(MenuName::about);
        QCOMPARE(MessageBoxes::shown().size(), 1);
        const MessageBoxes::Shown& about = MessageBoxes::shown().first();
        // About must end with the log folder in native separators, and its button must open that
        // folder.
        QVERIFY2(about.text.endsWith(QStringLiteral("\nLog folder: ") +
                                     QDir::toNativeSeparators(log.folder())),
                 qPrintable(about.text));
        QCOMPARE(about.choice, QStringLiteral("Open Log Folder"));
    }
};

QTEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
