// No password reaches the log, standard error or the diagnostics: the program is started as
// main starts it, with its log, on settings that hold known passwords; its start-up fails to
// log in to a real PostgreSQL server (a wrong password), Preferences sends test mail with AUTH
// to a real SMTP server (right and wrong password) and saves new passwords, Help > Copy
// Diagnostics copies its text; then every file in the log folder, everything written to
// standard error and the copied text are searched for each password, also as SMTP AUTH would
// carry it (base64).

#include "GuiActions.h"
#include "PostgresServer.h"
#include "ProgramFixture.h"
#include "SecretService.h"
#include "SmtpServer.h"
#include "core/BackgroundTask.h"
#include "core/LogFile.h"
#include "core/Logging.h"
#include "screens/PreferencesScreen.h"
#include "text/DiagnosticsTexts.h"

#include <QAction>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using Answer = MessageBoxes::Answer;

namespace {

// Each password the run uses, none of them a word a log line could hold by chance.
const QString kWrongDbPassword = QStringLiteral("Wr0ng;Db}Pw-5519");
const QString kWrongMailPassword = QStringLiteral("Wr0ng-Mail-Pw-7733");
const QString kNewDbPassword = QStringLiteral("N3w-Db-Pw=8841");
const QString kNewMailPassword = QStringLiteral("N3w-Mail-Pw-2206");

// Descriptor calls by their names on either system.
int duplicate(int fd)
{
#ifdef Q_OS_WIN
    return ::_dup(fd);
#else
    return ::dup(fd);
#endif
}
bool duplicateOnto(int fd, int onto)
{
#ifdef Q_OS_WIN
    return ::_dup2(fd, onto) == 0;
#else
    return ::dup2(fd, onto) >= 0;
#endif
}
void closeDescriptor(int fd)
{
#ifdef Q_OS_WIN
    ::_close(fd);
#else
    ::close(fd);
#endif
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PreferencesScreen* preferences()
{
    return mainWindow()->preferences();
}

template <typename T> T* control(const char* name)
{
    T* found = preferences()->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s on the Preferences screen", name);
    return found;
}

void type(const char* field, const QString& text)
{
    auto* edit = control<QLineEdit>(field);
    edit->clear();
    QTest::keyClicks(edit, text);
}

bool preferencesOpen()
{
    const QMdiSubWindow* host = mainWindow()->hostOf(preferences());
    return host && host->isVisible();
}

} // namespace

class TestNoSecrets : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    SecretService m_keychain;
    std::unique_ptr<PostgresServer> m_postgres;
    std::unique_ptr<LogFile> m_log;
    QtMessageHandler m_testHandler = nullptr;
    int m_stderr = -1; // the real one, while fd 2 writes to the file

    QString stderrPath() const { return m_dir.filePath(QStringLiteral("stderr.txt")); }
    QString logFolder() const { return m_dir.filePath(QStringLiteral("state/frontwise")); }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_POSTGRES();
        QVERIFY(m_dir.isValid());
        if (SecretService::missingReason().isEmpty()) {
            QVERIFY2(m_keychain.start(), qPrintable(m_keychain.errorString()));
        } else {
            const QString impossible =
                SecretService::useNoBus(m_dir.filePath(QStringLiteral("nobus")));
            if (!impossible.isEmpty())
                QSKIP(qPrintable(impossible));
        }
        m_postgres = std::make_unique<PostgresServer>();
        QVERIFY2(m_postgres->start(), qPrintable(m_postgres->errorString()));

        // Standard error into a file, and Qt's messages to it as a program's go (the test
        // library's own handler would send them to the test's output instead).
        std::fflush(stderr);
        m_stderr = duplicate(2);
        FILE* captured = std::fopen(qPrintable(stderrPath()), "wb");
        QVERIFY(captured);
        QVERIFY(duplicateOnto(fileno(captured), 2));
        std::fclose(captured);
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
        m_testHandler = qInstallMessageHandler(nullptr);
        // As main: the log, its handler, and the most telling level.
        m_log = std::make_unique<LogFile>(LogFile::Options{logFolder()});
        QVERIFY2(m_log->isOpen(), qPrintable(DiagnosticsTexts::logProblem(m_log->problem())));
        m_log->install();
        Logging::setLevel(QStringLiteral("debug"));
    }

    void cleanupTestCase()
    {
        m_log.reset();
        qInstallMessageHandler(m_testHandler);
        if (m_stderr >= 0) {
            std::fflush(stderr);
            duplicateOnto(m_stderr, 2);
            closeDescriptor(m_stderr);
        }
        SmtpServer::stopShared();
        m_postgres.reset();
    }

    void noPasswordInTheLogStandardErrorOrDiagnostics()
    {
        SHARED_SMTP_SERVER(smtp);
        const QString settingsPath = m_dir.filePath(QStringLiteral("Frontwise.ini"));
        {
            const DatabaseSettings db = m_postgres->settings();
            QFile file(settingsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[Database]\nServer=%1\nPort=%2\nName=%3\nUser=%4\n"
                                      "OdbcDriver=%5\nLoginTimeout=5\nPassword=%6\n"
                                      "[Mail]\nServer=%7\nAddress=%8\nCaFile=%9\n"
                                      "Password=%10\n")
                           .arg(db.server)
                           .arg(db.port)
                           .arg(db.name, db.user, db.odbcDriver, kWrongDbPassword, smtp.address(),
                                SmtpServer::userName(), smtp.caFile(), SmtpServer::password())
                           .toUtf8());
        }
        AppSettings settings = AppSettings::fromFile(settingsPath);
        QCOMPARE(settings.database.password, kWrongDbPassword);

        {
            ProgramFixture program(settings, Answer::Yes, settingsPath, nullptr,
                                   m_dir.filePath(QStringLiteral("copies")), QString(),
                                   m_log.get());
            // Start-up: the server refuses the login.
            QVERIFY(program.startUp());
            QVERIFY(!program.featuresOn());
            MessageBoxes::setResponder([](const MessageBoxes::Shown& box) {
                return box.kind == MessageBoxes::Kind::Confirm ? Answer::Yes : Answer::Ok;
            });

            // Preferences: test mail with the right password and a wrong one, then new
            // passwords saved.
            chooseMenuEntry(MenuName::emailPreferences);
            QVERIFY(preferencesOpen());
            for (const QString& password : {SmtpServer::password(), kWrongMailPassword}) {
                MessageBoxes::clearShown();
                type("edtMailPassword", password);
                QTest::mouseClick(control<QPushButton>("btnTestMail"), Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!MessageBoxes::shown().isEmpty(), 60000);
            }
            type("edtMailPassword", kNewMailPassword);
            type("edtDbPassword", kNewDbPassword);
            QTest::mouseClick(control<QPushButton>("btnSave"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!preferencesOpen(), 30000);
            QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(30)));

            // Help > Copy Diagnostics.
            QGuiApplication::clipboard()->clear();
            chooseMenuEntry(MenuName::copyDiagnostics);
        }
        const QString diagnostics = QGuiApplication::clipboard()->text();
        m_log->flush();
        std::fflush(stderr);

        // What was searched holds what it should: else finding nothing proves nothing.
        QString logText;
        QStringList logFiles;
        for (QDirIterator it(logFolder(), QDir::Files); it.hasNext();) {
            const QString path = it.next();
            logFiles << path;
            logText += QString::fromUtf8(contents(path));
        }
        const QString errorText = QString::fromUtf8(contents(stderrPath()));
        for (const QString& expected :
             {QStringLiteral("frontwise.database: could not open"),
              QStringLiteral("password authentication failed"), // the server's own words
              QStringLiteral("PWD=***"), QStringLiteral("frontwise.mail: mail to 1"),
              QStringLiteral("with login"), QStringLiteral("not sent"),
              QStringLiteral("frontwise.keychain: Mail/Password saved")}) {
            QVERIFY2(logText.contains(expected), qPrintable(expected + u'\n' + logText));
        }
        QVERIFY2(errorText.contains(QLatin1String("could not open")), qPrintable(errorText));
        for (const QString& expected : {QStringLiteral("Mail/Address = ") + SmtpServer::userName(),
                                        QStringLiteral("frontwise.startup: start-up finished"),
                                        QStringLiteral("ODBC drivers installed: ")}) {
            QVERIFY2(diagnostics.contains(expected), qPrintable(expected + u'\n' + diagnostics));
        }

        QStringList secrets = {kWrongDbPassword, kWrongMailPassword, kNewDbPassword,
                               kNewMailPassword, SmtpServer::password()};
        QList<QByteArray> forms;
        for (const QString& secret : secrets) {
            forms << secret.toUtf8() << secret.toUtf8().toBase64()
                  << QUrl::toPercentEncoding(secret);
            // AUTH PLAIN: the user name and the password in one base64 word.
            forms << (QByteArray(1, '\0') + SmtpServer::userName().toUtf8() + '\0' +
                      secret.toUtf8())
                         .toBase64();
        }
        const QList<std::pair<QString, QByteArray>> searched = {
            {QStringLiteral("the log"), logText.toUtf8()},
            {QStringLiteral("standard error"), errorText.toUtf8()},
            {QStringLiteral("the diagnostics"), diagnostics.toUtf8()}};
        for (const auto& [where, text] : searched) {
            for (const QByteArray& form : forms)
                QVERIFY2(!text.contains(form),
                         qPrintable(where + QStringLiteral(" holds ") + QString::fromUtf8(form)));
        }
    }
};

QTEST_MAIN(TestNoSecrets)
#include "tst_no_secrets.moc"
