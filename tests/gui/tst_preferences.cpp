// Preferences driven through its object names against real peers: a Secret Service (GNOME
// keyring on a private bus), an SMTP server (aiosmtpd) and PostgreSQL reached over ODBC, the
// way the program reaches the practice's SQL Server.

#include "PostgresServer.h"
#include "PreferencesFixture.h"
#include "SecretService.h"
#include "SilentServer.h"
#include "SmtpServer.h"
#include "core/BackgroundTask.h"
#include "database/OdbcDrivers.h"
#include "mail/MailSender.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>

using Answer = MessageBoxes::Answer;
using F = PreferencesFixture;

namespace {

// Lines a hand-kept settings file holds besides what the screen edits; all must survive Save.
const QByteArray kOtherLines = "; Frontwise at the front desk\n"
                               "[Database] ; practice server\n"
                               "Server=OLD\\SQLEXPRESS\n"
                               "TdsVersion=7.4\n"
                               "\n"
                               "# mail below\n"
                               "[Mail]\n"
                               "Server=smtp://old.example.org\n"
                               "Timeout=45\n"
                               "[Other]\n"
                               "Kept=yes ; as it was\n";

// Splits kOtherLines on '\n' and drops the two Server= lines, because the screen rewrites both
// Database and Mail Server on Save. Of the 12 pieces (counting the blank line and the empty piece
// after the final '\n'), 10 remain, and Save must keep each of these verbatim.
QStringList otherLines()
{
    QStringList lines;
    for (const QByteArray& line : kOtherLines.split('\n')) {
        if (!line.startsWith("Server="))
            lines << QString::fromUtf8(line);
    }
    return lines;
}

// The lines of `bytes` that are among `lines`, in the order the file has them.
QStringList linesAmong(const QByteArray& bytes, const QStringList& lines)
{
    QStringList kept;
    for (const QByteArray& line : bytes.split('\n')) {
        if (lines.contains(QString::fromUtf8(line)))
            kept << QString::fromUtf8(line);
    }
    return kept;
}

// A fresh PasswordStore reads `key`; every status other than Done becomes "(none)". An absent
// entry and a failed read therefore look alike, which is what lets the tests assert that a
// password was removed.
QString passwordInKeychain(const QString& key)
{
    const PasswordStore::Reply reply = PasswordStore().read(key);
    return reply.status == PasswordStore::Done ? reply.password : QStringLiteral("(none)");
}

} // namespace

// Preferences screen tests, one fixture per function: each builds F with the settings file's
// bytes, drives the screen through static F:: helpers by object name, and checks the file, the
// keychain, the shown message boxes and the live mail sender. initTestCase starts the private
// keychain once, init empties both password keys before every function and data row, and
// cleanupTestCase stops the shared SMTP server and PostgreSQL.
class TestPreferences : public QObject
{
    Q_OBJECT

    SecretService m_keychain;
    // Created lazily by startPostgres, so runs that never touch the database start no server; it
    // is destroyed in cleanupTestCase.
    std::unique_ptr<PostgresServer> m_postgres;

    // Starts the server at most once per run, so later data rows reuse it; a server whose start
    // failed is kept and not started again.
    void startPostgres()
    {
        SKIP_WITHOUT_POSTGRES();
        if (!m_postgres) {
            m_postgres = std::make_unique<PostgresServer>();
            QVERIFY2(m_postgres->start(), qPrintable(m_postgres->errorString()));
        }
    }

private slots:
    // QSKIP here skips every test in the class, so a missing Secret Service means nothing runs
    // rather than every test failing.
    void initTestCase()
    {
        const QString missing = SecretService::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no Secret Service to test against: ") + missing));
        QVERIFY2(m_keychain.start(), qPrintable(m_keychain.errorString()));
    }
    // Runs before each test function and each data row, so a password stored by one row cannot
    // satisfy the keychain checks of the next.
    void init()
    {
        for (const QString& key :
             {QStringLiteral("Database/Password"), QStringLiteral("Mail/Password")})
            QCOMPARE(PasswordStore().remove(key).status, PasswordStore::Done);
    }
    // The SMTP server is shared across rows by SHARED_SMTP_SERVER and lives until here; resetting
    // m_postgres destroys the database server.
    void cleanupTestCase()
    {
        SmtpServer::stopShared();
        m_postgres.reset();
    }

    // QtTest pairs each _data slot with the test of the same name and runs that test once per row
    // it adds.
    void showsTheFileAndCancelWritesNothing();
    void noneOnlyWithoutAPassword();
    void saveKeepsOtherLinesAndReadsBackAsTyped_data();
    void saveKeepsOtherLinesAndReadsBackAsTyped();
    void passwordsMoveFromTheFileToTheKeychain();
    void testMail_data();
    void testMail();
    void testConnection_data();
    void testConnection();
    void closingDuringATestDropsItsOutcome();
    void aServerReplacesThePracticeFileOnlyWhenSaidSo_data();
    void aServerReplacesThePracticeFileOnlyWhenSaidSo();
    void closingDuringASaveAsksAndNoKeepsWhatWasTyped();
};

void TestPreferences::showsTheFileAndCancelWritesNothing()
{
    // Mail Server carries host and port together, and the screen must show them split (host text,
    // 587 in the spin box). The database password holds ';' to check that it is not cut off as a
    // comment; the driver named is one that is not installed.
    const QByteArray file = "[Database]\nServer=FRONT\\SQLEXPRESS\nPort=1433\nName=Practice\n"
                            "User=desk\nPassword=db;pw\nOdbcDriver=Made Up Driver 9\n"
                            "LoginTimeout=20\n[Mail]\nServer=mail.example.org:587\n"
                            "Address=Front Desk <desk@example.org>\nPassword=mail pw\n"
                            "CaFile=/etc/practice-ca.pem\n";
    F fixture(file);
    F::open();
    QVERIFY(F::isOpen());
    QCOMPARE(F::host()->windowTitle(), QStringLiteral("Preferences"));
    auto* pages = F::control<QTabWidget>("tabPages");
    // The screen opens on the Email page, the first tab.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabEmail"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Email"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Practice Database"));

    QCOMPARE(F::control<QLineEdit>("edtMailServer")->text(), QStringLiteral("mail.example.org"));
    QCOMPARE(F::control<QSpinBox>("spnMailPort")->value(), 587);
    QCOMPARE(F::control<QComboBox>("cmbMailSecurity")->currentText(), QStringLiteral("STARTTLS"));
    QCOMPARE(F::control<QLineEdit>("edtMailAddress")->text(),
             QStringLiteral("Front Desk <desk@example.org>"));
    QCOMPARE(F::control<QLineEdit>("edtMailCaFile")->text(),
             QStringLiteral("/etc/practice-ca.pem"));
    QCOMPARE(F::control<QLineEdit>("edtDbServer")->text(), QStringLiteral("FRONT\\SQLEXPRESS"));
    QCOMPARE(F::control<QSpinBox>("spnDbPort")->value(), 1433);
    QCOMPARE(F::control<QLineEdit>("edtDbName")->text(), QStringLiteral("Practice"));
    QCOMPARE(F::control<QLineEdit>("edtDbUser")->text(), QStringLiteral("desk"));
    QCOMPARE(F::control<QSpinBox>("spnDbLoginTimeout")->value(), 20);
    // Passwords are there to keep, but masked.
    for (const auto& [field, password] :
         {std::pair{"edtMailPassword", "mail pw"}, std::pair{"edtDbPassword", "db;pw"}}) {
        QCOMPARE(F::control<QLineEdit>(field)->text(), QLatin1String(password));
        QCOMPARE(F::control<QLineEdit>(field)->echoMode(), QLineEdit::Password);
    }
    // The installed drivers, and the configured one although it is not installed.
    auto* drivers = F::control<QComboBox>("cmbDbDriver");
    QCOMPARE(drivers->currentText(), QStringLiteral("Made Up Driver 9"));
    // The list of installed drivers is read from ODBC itself, so the check holds whatever drivers
    // the machine has.
    const QStringList installed = OdbcDrivers::installed().value();
    for (const QString& driver : installed)
        QVERIFY2(drivers->findText(driver) >= 0, qPrintable(driver));
    QVERIFY(F::control<QLabel>("lblDbNextStart")->text().contains(QLatin1String("next start")));

    // Edited, then cancelled: nothing written, and the edits are gone next time.
    F::type("edtMailServer", QStringLiteral("other.example.org"));
    F::type("edtDbName", QStringLiteral("Other"));
    F::type("edtMailPassword", QStringLiteral("typed"));
    F::click("btnCancel");
    QVERIFY(!F::isOpen());
    F::open();
    QCOMPARE(F::control<QLineEdit>("edtMailServer")->text(), QStringLiteral("mail.example.org"));
    QCOMPARE(F::control<QLineEdit>("edtMailPassword")->text(), QStringLiteral("mail pw"));
    // Closing the window is a cancel too.
    pages->setCurrentIndex(1);
    F::type("edtDbName", QStringLiteral("Other"));
    F::host()->close();
    QVERIFY(!F::isOpen());
    // Byte-for-byte the same file, no box shown, and the sender still holds the combined
    // "host:port" text it was built from.
    QCOMPARE(fixture.fileBytes(), file);
    QCOMPARE(F::boxes(), QStringList());
    QCOMPARE(fixture.program().mailSender().settings().server,
             QStringLiteral("mail.example.org:587"));
    // From the menu it opens on the Email page again.
    F::open();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tabEmail"));
    QCOMPARE(F::control<QLineEdit>("edtDbName")->text(), QStringLiteral("Practice"));
}

void TestPreferences::noneOnlyWithoutAPassword()
{
    // Security=none with no password is the only state in which None may be chosen.
    F fixture("[Mail]\nServer=relay:25\nSecurity=none\n");
    F::open();
    auto* security = F::control<QComboBox>("cmbMailSecurity");
    // Item 2 of the security list is None; it is disabled through the model rather than removed,
    // so the indexes stay fixed.
    const auto* items = qobject_cast<QStandardItemModel*>(security->model());
    QCOMPARE(security->currentText(), QStringLiteral("None"));
    QVERIFY(items->item(2)->isEnabled());
    // Typing a password moves None to STARTTLS and disables None. Clearing it enables None again;
    // the test does not check which entry is then selected.
    F::type("edtMailPassword", QStringLiteral("pw"));
    QCOMPARE(security->currentText(), QStringLiteral("STARTTLS"));
    QVERIFY(!items->item(2)->isEnabled());
    F::control<QLineEdit>("edtMailPassword")->clear();
    QVERIFY(items->item(2)->isEnabled());
}

void TestPreferences::saveKeepsOtherLinesAndReadsBackAsTyped_data()
{
    QTest::addColumn<QString>("dbServer");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("dbUser");
    QTest::addColumn<QString>("dbPassword");
    QTest::addColumn<QString>("mailHost");
    QTest::addColumn<QString>("mailPassword");
    QTest::addColumn<QString>("caFile");

    // Values hold what a line-based settings file treats specially: ';' and '#' comment marks,
    // backslashes, '=' inside a value, and leading or trailing spaces that must survive.
    QTest::newRow("backslash, semicolons, spaces") << "FRONT\\SQL;EXPRESS"
                                                   << "  Pellora; 2  "
                                                   << "desk user"
                                                   << " db;pw\\1 "
                                                   << "mail.example.org"
                                                   << "p;w=d #1"
                                                   << "/etc/ssl/practice ca.pem";
    // Quotes that must be kept rather than stripped, a leading '#', the IPv6 host "::1" whose
    // colons must not be read as a port, and an empty CA file that must read back empty.
    QTest::newRow("quotes, hash, IPv6") << "DESK"
                                        << "\"Pellora\""
                                        << "#desk"
                                        << "\"quoted\""
                                        << "::1"
                                        << "  spaced  "
                                        << "";
}

void TestPreferences::saveKeepsOtherLinesAndReadsBackAsTyped()
{
    QFETCH(QString, dbServer);
    QFETCH(QString, dbName);
    QFETCH(QString, dbUser);
    QFETCH(QString, dbPassword);
    QFETCH(QString, mailHost);
    QFETCH(QString, mailPassword);
    QFETCH(QString, caFile);

    F fixture(kOtherLines);
    F::open();
    F::type("edtMailServer", mailHost);
    // Port 2525 and SSL/TLS are written here and read back below as mailPort 2525 and
    // MailSecurity::Tls.
    F::control<QSpinBox>("spnMailPort")->setValue(2525);
    F::control<QComboBox>("cmbMailSecurity")->setCurrentText(QStringLiteral("SSL/TLS"));
    F::type("edtMailAddress", QStringLiteral("Front Desk <desk@example.org>"));
    F::type("edtMailPassword", mailPassword);
    F::type("edtMailCaFile", caFile);
    F::control<QTabWidget>("tabPages")->setCurrentIndex(1);
    F::type("edtDbServer", dbServer);
    F::control<QSpinBox>("spnDbPort")->setValue(1433);
    F::type("edtDbName", dbName);
    F::type("edtDbUser", dbUser);
    F::type("edtDbPassword", dbPassword);
    F::control<QSpinBox>("spnDbLoginTimeout")->setValue(30);
    QVERIFY(F::save());
    QCOMPARE(F::boxes(), QStringList());

    // Every other line is still there, in its order.
    const QByteArray bytes = fixture.fileBytes();
    QCOMPARE(linesAmong(bytes, otherLines()), otherLines());
    // Neither password may reach the file, and with the keychain answering no Password key is
    // written at all.
    QVERIFY2(!bytes.contains(mailPassword.toUtf8()), bytes.constData());
    QVERIFY2(!bytes.contains(dbPassword.toUtf8()), bytes.constData());
    QVERIFY2(!bytes.contains("Password"), bytes.constData());

    // Read back exactly as typed; the passwords from the keychain.
    const AppSettings saved = AppSettings::fromFile(fixture.path());
    QCOMPARE(saved.database.server, dbServer);
    QCOMPARE(saved.database.port, 1433);
    QCOMPARE(saved.database.name, dbName);
    QCOMPARE(saved.database.user, dbUser);
    QCOMPARE(saved.database.loginTimeoutSeconds, 30);
    // TdsVersion and the Mail Timeout of 45 come only from the hand-kept lines; the screen does
    // not edit them, so they must pass through Save unchanged.
    QCOMPARE(saved.database.tdsVersion, QStringLiteral("7.4"));
    // PreferenceValues splits the saved Mail Server text into host, port and security, the same
    // way the screen does when it opens.
    const PreferenceValues mail = PreferenceValues::fromSettings(saved);
    QCOMPARE(mail.mailHost, mailHost);
    QCOMPARE(mail.mailPort, 2525);
    QCOMPARE(mail.mailSecurity, MailSecurity::Tls);
    QCOMPARE(saved.mail.address, QStringLiteral("Front Desk <desk@example.org>"));
    QCOMPARE(saved.mail.caFile, caFile);
    QCOMPARE(saved.mail.timeoutSeconds, 45);
    QCOMPARE(passwordInKeychain(QStringLiteral("Mail/Password")), mailPassword);
    QCOMPARE(passwordInKeychain(QStringLiteral("Database/Password")), dbPassword);

    // The next e-mail goes out with the new settings, without a restart.
    const MailSettings sending = fixture.program().mailSender().settings();
    QCOMPARE(sending.server, saved.mail.server);
    QCOMPARE(sending.security, MailSecurity::Tls);
    QCOMPARE(sending.password, mailPassword);
    QCOMPARE(sending.timeoutSeconds, 45);

    // Opened again, it shows what was saved; saved again untouched, the file stays as it is.
    F::open();
    QCOMPARE(F::control<QLineEdit>("edtMailPassword")->text(), mailPassword);
    QCOMPARE(F::control<QLineEdit>("edtDbName")->text(), dbName);
    QVERIFY(F::save());
    QCOMPARE(fixture.fileBytes(), bytes);
}

void TestPreferences::passwordsMoveFromTheFileToTheKeychain()
{
    const QByteArray file = "[Database]\nServer=DESK\nPassword=db-old;1\n[Mail]\n"
                            "Server=mail.example.org\nPassword=mail-old;1\n";
    F fixture(file);
    F::open();
    QVERIFY(F::save());
    // The two Password lines are the only ones removed; the file is otherwise byte-for-byte the
    // same.
    QCOMPARE(fixture.fileBytes(), QByteArray("[Database]\nServer=DESK\n[Mail]\n"
                                             "Server=mail.example.org\n"));
    // The passwords move with their semicolons intact, and the live sender switches to the
    // keychain copy.
    QCOMPARE(passwordInKeychain(QStringLiteral("Mail/Password")), QStringLiteral("mail-old;1"));
    QCOMPARE(passwordInKeychain(QStringLiteral("Database/Password")), QStringLiteral("db-old;1"));
    QCOMPARE(fixture.program().mailSender().settings().password, QStringLiteral("mail-old;1"));

    // A password emptied on the screen leaves the keychain too.
    F::open();
    // An emptied field deletes the keychain entry and clears the sender's password, rather than
    // keeping the old one.
    F::control<QLineEdit>("edtMailPassword")->clear();
    QVERIFY(F::save());
    QCOMPARE(passwordInKeychain(QStringLiteral("Mail/Password")), QStringLiteral("(none)"));
    QCOMPARE(fixture.program().mailSender().settings().password, QString());
}

void TestPreferences::testMail_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    // Boxes are recorded with a kind prefix such as "plain: "; %1 is filled with the SMTP user
    // name before comparing. The failure row checks only the start, since the server's error text
    // follows.
    QTest::newRow("received") << SmtpServer::password()
                              << QStringLiteral("plain: The test message was sent to %1.");
    QTest::newRow("wrong password")
        << QStringLiteral("Wrong-77")
        << QStringLiteral("plain: failed to send email with the following error: ");
}

void TestPreferences::testMail()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);
    SHARED_SMTP_SERVER(server);
    const QByteArray file = "[Mail]\nServer=old.example.org\n";
    F fixture(file);
    F::open();
    // The SMTP user name doubles as the sender address, and the CA file lets the TLS connection to
    // the local server verify.
    F::type("edtMailServer", SmtpServer::host());
    F::control<QSpinBox>("spnMailPort")->setValue(server.port());
    F::type("edtMailAddress", SmtpServer::userName());
    F::type("edtMailPassword", password);
    F::type("edtMailCaFile", server.caFile());
    F::click("btnTestMail");
    // Under way in a worker: the screen says so and is still there to use.
    QVERIFY(F::control<QProgressBar>("prgBusy")->isVisible());
    QVERIFY(!F::control<QPushButton>("btnTestMail")->isEnabled());
    // Polls for up to 30 seconds while processing events, so the worker's outcome can come back to
    // the screen.
    QTRY_VERIFY_WITH_TIMEOUT(F::control<QPushButton>("btnTestMail")->isEnabled(), 30000);
    QVERIFY(!F::control<QProgressBar>("prgBusy")->isVisible());

    const QStringList shown = F::boxes();
    QCOMPARE(shown.size(), 1);
    const QString start =
        expected.contains(QLatin1String("%1")) ? expected.arg(SmtpServer::userName()) : expected;
    QVERIFY2(shown.first().startsWith(start), qPrintable(shown.first()));
    // Neither the message box nor, below, anything else shown may echo the typed password.
    QVERIFY(!shown.first().contains(password));
    const QList<SmtpServer::Message> messages = server.messages();
    // One delivered message exactly when the password was right, none otherwise; each goes from
    // and to the typed address.
    QCOMPARE(messages.size(), password == SmtpServer::password() ? 1 : 0);
    for (const SmtpServer::Message& message : messages) {
        QCOMPARE(message.mailFrom, SmtpServer::userName());
        QCOMPARE(message.recipients, QStringList{SmtpServer::userName()});
    }
    // Tested, not saved.
    QVERIFY(F::isOpen());
    QCOMPARE(fixture.fileBytes(), file);
    QCOMPARE(fixture.program().mailSender().settings().server, QStringLiteral("old.example.org"));
}

void TestPreferences::testConnection_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::newRow("connected")
        << PostgresServer::password()
        << QStringLiteral("plain: Connected: the practice database Pellora on 127.0.0.1");
    QTest::newRow("wrong password")
        << QStringLiteral("Wrong; pa}ss 99") << QStringLiteral("error: ");
}

void TestPreferences::testConnection()
{
    QFETCH(QString, password);
    QFETCH(QString, expected);
    startPostgres();
    // The server's own settings supply every field, so only the password differs between the rows.
    const DatabaseSettings db = m_postgres->settings();
    const QByteArray file = "[Database]\nServer=OLD\n";
    F fixture(file);
    F::open();
    F::control<QTabWidget>("tabPages")->setCurrentIndex(1);
    F::type("edtDbServer", db.server);
    F::control<QSpinBox>("spnDbPort")->setValue(db.port);
    F::type("edtDbName", db.name);
    F::type("edtDbUser", db.user);
    F::type("edtDbPassword", password);
    auto* drivers = F::control<QComboBox>("cmbDbDriver");
    // The driver PostgreSQL needs must be among those the screen lists, or the connection could
    // not be tried.
    QVERIFY2(drivers->findText(db.odbcDriver) >= 0, qPrintable(db.odbcDriver));
    drivers->setCurrentText(db.odbcDriver);
    F::control<QSpinBox>("spnDbLoginTimeout")->setValue(db.loginTimeoutSeconds);
    F::click("btnTestConnection");
    QVERIFY(F::control<QProgressBar>("prgBusy")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(F::control<QPushButton>("btnTestConnection")->isEnabled(), 30000);

    const QStringList shown = F::boxes();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(expected), qPrintable(shown.first()));
    if (expected.startsWith(QLatin1String("error"))) {
        // Said in the desk's words; the driver's own are kept under Details.
        QVERIFY2(shown.first().contains(QLatin1String("The server refused the login")),
                 qPrintable(shown.first()));
        // Details hold the driver's text; the password must not appear there either.
        const QString details = MessageBoxes::shown().first().details;
        QVERIFY2(details.contains(QLatin1String("password authentication failed")),
                 qPrintable(details));
        QVERIFY(!details.contains(password));
    }
    QVERIFY(!shown.first().contains(password));
    // Testing the connection writes nothing to the file.
    QCOMPARE(fixture.fileBytes(), file);
}

void TestPreferences::closingDuringATestDropsItsOutcome()
{
    // The checks below need the send still under way when Cancel is clicked; this server supplies
    // the port it goes to.
    SilentServer silent;
    QVERIFY(silent.isListening());
    F fixture("[Mail]\nAddress=desk@example.org\n");
    F::open();
    F::type("edtMailServer", QStringLiteral("127.0.0.1"));
    F::control<QSpinBox>("spnMailPort")->setValue(silent.port());
    F::control<QLineEdit>("edtMailPassword")->clear();
    F::click("btnTestMail");
    QVERIFY(F::control<QProgressBar>("prgBusy")->isVisible());
    // Through the program's one sender.
    QVERIFY(fixture.program().mailSender().isSending());
    F::click("btnCancel");
    QVERIFY(!F::isOpen());
    // The test stops; its outcome has nobody to go to.
    QVERIFY(BackgroundTask::waitForAll(std::chrono::seconds(30)));
    QVERIFY(!fixture.program().mailSender().isSending());
    QCoreApplication::processEvents(); // an outcome not dropped would arrive now
    QCOMPARE(F::boxes(), QStringList());
    // The reopened screen must not be left busy or with its button disabled by the dropped test.
    F::open();
    QVERIFY(!F::control<QProgressBar>("prgBusy")->isVisible());
    QVERIFY(F::control<QPushButton>("btnTestMail")->isEnabled());
}

void TestPreferences::aServerReplacesThePracticeFileOnlyWhenSaidSo_data()
{
    QTest::addColumn<Answer>("answer");
    // The fixture gives this answer to the confirmation the save raises.
    QTest::newRow("No keeps the file") << Answer::No;
    QTest::newRow("Yes saves the server") << Answer::Yes;
}

void TestPreferences::aServerReplacesThePracticeFileOnlyWhenSaidSo()
{
    QFETCH(Answer, answer);
    // Native separators, because the label and the question must show the path in that form to
    // match.
    const QString practiceFile = QDir::toNativeSeparators(QStringLiteral("/srv/desk/practice.db"));
    // A SqliteFile key means the practice data comes from that file, so entering a SQL server
    // would replace it.
    const QByteArray file = "[Database]\nSqliteFile=" + practiceFile.toUtf8() + "\n";
    F fixture(file, answer);
    F::open();
    F::control<QTabWidget>("tabPages")->setCurrentIndex(1);
    // The page says which file is read now.
    auto* inUse = F::control<QLabel>("lblDbSqliteFile");
    QVERIFY(inUse->isVisible());
    QVERIFY2(inUse->text().contains(practiceFile), qPrintable(inUse->text()));

    F::type("edtDbServer", QStringLiteral("FRONT\\SQLEXPRESS"));
    // Clicks Save directly instead of F::save(), since the save stops at the question.
    F::click("btnSave");

    // Exactly one confirmation, naming both the file in use and the new server.
    const QStringList asked = ProgramFixture::shown(MessageBoxes::Kind::Confirm);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(practiceFile) &&
                 asked.first().contains(QLatin1String("FRONT\\SQLEXPRESS")),
             qPrintable(asked.first()));
    if (answer == Answer::No) {
        QVERIFY(F::isOpen());
        QCOMPARE(F::control<QLineEdit>("edtDbServer")->text(), QStringLiteral("FRONT\\SQLEXPRESS"));
        QCOMPARE(fixture.fileBytes(), file);
    } else {
        // After Yes the save finishes and closes the screen on its own, so this polls rather than
        // checking at once.
        QTRY_VERIFY_WITH_TIMEOUT(!F::isOpen(), 20000);
        QVERIFY2(fixture.fileBytes().contains("Server=FRONT\\SQLEXPRESS"),
                 fixture.fileBytes().constData());
    }
}

void TestPreferences::closingDuringASaveAsksAndNoKeepsWhatWasTyped()
{
    // The keychain does not answer (as behind an unlock prompt) while the new password is
    // saved: closing the main window asks, and No brings Preferences back as typed.
    F fixture("[Mail]\nServer=mail.example.org:587\nAddress=desk@example.org\n", Answer::No);
    F::open();
    F::type("edtMailPassword", QStringLiteral("new pw"));
    // Pausing the keychain holds the save open; on Windows a failed pause skips the test,
    // elsewhere it fails it.
    const bool paused = m_keychain.pause();
#ifdef Q_OS_WIN
    if (!paused)
        QSKIP(qPrintable(m_keychain.errorString()));
#endif
    QVERIFY2(paused, qPrintable(m_keychain.errorString()));
    F::click("btnSave");
    // The save is waiting on the keychain, so the screen reports it is still saving.
    QVERIFY(F::screen()->isSaving());
    // Clears the boxes recorded so far, so only the question raised by closing the main window is
    // counted.
    MessageBoxes::clearShown();

    mainWindow()->close();

    // Read before resume(), so the question is answered No while the keychain is still silent.
    const QStringList asked = ProgramFixture::shown(MessageBoxes::Kind::Confirm);
    m_keychain.resume();
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.constFirst().contains(QStringLiteral("still being saved")),
             qPrintable(asked.constFirst()));
    // No keeps the main window and brings Preferences back as the active subwindow with the typed
    // password.
    QVERIFY(mainWindow()->isVisible());
    QVERIFY(F::isOpen());
    QCOMPARE(mainWindow()->mdiArea()->activeSubWindow(), F::host());
    QCOMPARE(F::control<QLineEdit>("edtMailPassword")->text(), QStringLiteral("new pw"));
    // The save goes on once the keychain answers, and the new password is the one kept.
    QTRY_VERIFY_WITH_TIMEOUT(!F::isOpen(), 30000);
    QCOMPARE(passwordInKeychain(QStringLiteral("Mail/Password")), QStringLiteral("new pw"));
}

// Creates the application object the widgets need and runs every slot of TestPreferences.
QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
