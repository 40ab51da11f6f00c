/*
 * Tests PreferenceValues, the Preferences screen's fields, against AppSettings read from INI text.
 * fromSettings splits the stored mail server into host, port and security. changesFrom lists the
 * keys whose stored value would change. appliedTo builds the settings a test run from the screen
 * would use. The helpers make a round trip: INI text through IniFile::parse and
 * AppSettings::fromIni, into PreferenceValues, back out as changes written with IniFile::setValue,
 * and read again. The last test checks that SmtpEndpoint::fromSettings parses the written server
 * into the shown host and port.
 */
#include "mail/SmtpEndpoint.h"
#include "settings/IniFile.h"
#include "settings/PreferenceValues.h"
#include "settings/Settings.h"

#include <QTest>

// The Preferences screen's fields and the settings file: what a file means in the screen's
// terms, that an untouched screen changes nothing, and that what is saved reads back as shown.

Q_DECLARE_METATYPE(PreferenceValues)

namespace {

// qFatal stops the whole run, since every INI fixture here must parse.
AppSettings settingsOf(const QByteArray& ini)
{
    const Result<IniFile> file = IniFile::parse(ini);
    if (!file)
        qFatal("not a settings file: %s", qPrintable(file.message()));
    return AppSettings::fromIni(file.value());
}

// The file after the changes, read back.
AppSettings changed(const QByteArray& ini, const QList<SettingsFile::Change>& changes)
{
    // The parse result is not checked: callers pass only INI text that settingsOf already parsed
    // in the same test.
    Result<IniFile> file = IniFile::parse(ini);
    IniFile edited = file.value();
    for (const SettingsFile::Change& change : changes) {
        // A change without a value is written as an empty string.
        const Outcome set = edited.setValue(change.key, change.value.value_or(QString()));
        if (!set)
            qFatal("refused: %s", qPrintable(set.message()));
    }
    return AppSettings::fromIni(edited);
}

// Every field, so one comparison shows any difference.
QStringList fields(const PreferenceValues& v)
{
    // Ports and the timeout are written as numbers and the trust flag as a word, so a failed
    // QCOMPARE shows the field that differs.
    return {v.mailHost,
            QString::number(v.mailPort),
            v.mailSecurityWord(),
            v.mailAddress,
            v.mailCaFile,
            v.dbServer,
            QString::number(v.dbPort),
            v.dbName,
            v.dbUser,
            v.dbDriver,
            QString::number(v.dbLoginTimeout),
            v.dbEncrypt,
            v.dbTrustServerCertificate ? QStringLiteral("trust") : QStringLiteral("check")};
}

// Hand-written on purpose: a comment line, spaces around '=', a backslash in the server, a
// non-numeric port, a scheme on the mail server, upper-case AUTO and an address padded with
// spaces.
const QByteArray kHandWritten = "; desk\n[Database]\nServer = DESK\\SQLEXPRESS\nPort=abc\n"
                                "[Mail]\nServer=smtp://mail.example.org\nSecurity=AUTO\n"
                                "Address= Front Desk <desk@example.org> \n";

} // namespace

class TestPreferenceValues : public QObject
{
    Q_OBJECT

private slots:
    void mailServerInTheScreensTerms_data()
    {
        QTest::addColumn<QByteArray>("mail");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("security");

        // With no server, the port falls back to 25 and the security to starttls.
        QTest::newRow("nothing set") << QByteArray() << "" << 25 << "starttls";
        QTest::newRow("host alone")
            << QByteArray("Server=mail.example.org\n") << "mail.example.org" << 25 << "starttls";
        // With automatic security the port decides: 465 reads as tls, while 587 stays starttls.
        QTest::newRow("port 465 means TLS")
            << QByteArray("Server=mail.example.org:465\n") << "mail.example.org" << 465 << "tls";
        QTest::newRow("port 587") << QByteArray("Server=mail.example.org:587\nSecurity=auto\n")
                                  << "mail.example.org" << 587 << "starttls";
        // tls with no port gives 465; the smtps scheme, matched in any case, gives the same.
        QTest::newRow("tls without a port") << QByteArray("Server=mail.example.org\nSecurity=tls\n")
                                            << "mail.example.org" << 465 << "tls";
        QTest::newRow("smtps scheme") << QByteArray("Server=SMTPS://mail.example.org\n")
                                      << "mail.example.org" << 465 << "tls";
        QTest::newRow("smtp scheme, port")
            << QByteArray("Server=smtp://relay:2525\n") << "relay" << 2525 << "starttls";
        QTest::newRow("smtp scheme, none")
            << QByteArray("Server=smtp://relay\nSecurity=none\n") << "relay" << 25 << "none";
        QTest::newRow("none") << QByteArray("Server=relay:25\nSecurity=none\n") << "relay" << 25
                              << "none";
        // Brackets around an IPv6 host are stripped from the host. A bare address with colons is
        // not split at its last colon.
        QTest::newRow("IPv6 with port")
            << QByteArray("Server=[2001:db8::1]:2525\n") << "2001:db8::1" << 2525 << "starttls";
        QTest::newRow("IPv6 bare") << QByteArray("Server=::1\n") << "::1" << 25 << "starttls";
        // A suffix that is not a number in 1..65535 does not count as a port; it stays in the host
        // and the port is 25.
        QTest::newRow("not a port: kept in the host")
            << QByteArray("Server=mail:abc\n") << "mail:abc" << 25 << "starttls";
        QTest::newRow("port out of range: kept in the host")
            << QByteArray("Server=mail:70000\n") << "mail:70000" << 25 << "starttls";
    }

    void mailServerInTheScreensTerms()
    {
        QFETCH(QByteArray, mail);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, security);
        const PreferenceValues values =
            PreferenceValues::fromSettings(settingsOf("[Mail]\n" + mail));
        QCOMPARE(values.mailHost, host);
        QCOMPARE(values.mailPort, port);
        QCOMPARE(values.mailSecurityWord(), security);
    }

    // Opening Preferences and saving without touching anything leaves the file as it is, and
    // testing with what is shown tests what the program uses.
    void untouchedValuesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("written by hand") << kHandWritten;
        QTest::newRow("auto relay without a password")
            << QByteArray("[Mail]\nServer=relay\nAddress=desk@example.org\n");
        QTest::newRow("every key")
            << QByteArray("[Database]\nServer=DESK\nPort=1433\nName=P;x\nUser=u\nPassword=p\n"
                          "OdbcDriver=FreeTDS\nLoginTimeout=7\nEncrypt=no\n"
                          "TrustServerCertificate=yes\n[Mail]\nServer=[::1]:2525\n"
                          "Security=none\nAddress=a@b\nCaFile=/etc/ca.pem\n");
    }

    void untouchedValuesChangeNothing()
    {
        QFETCH(QByteArray, ini);
        const AppSettings saved = settingsOf(ini);
        const PreferenceValues values = PreferenceValues::fromSettings(saved);
        // For every INI in the data, including the hand-written one, untouched values must produce
        // no change.
        const QList<SettingsFile::Change> changes = values.changesFrom(saved);
        QStringList keys;
        for (const SettingsFile::Change& change : changes)
            keys << change.key;
        QCOMPARE(keys, QStringList());

        // appliedTo with untouched values must keep the stored servers and security, so a test
        // from the screen uses what the program uses.
        const AppSettings applied = values.appliedTo(saved);
        QCOMPARE(applied.mail.server, saved.mail.server);
        QCOMPARE(applied.mail.security, saved.mail.security);
        QCOMPARE(applied.database.server, saved.database.server);
    }

    void savedValuesReadBackAsShown_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<PreferenceValues>("edit");
        QTest::addColumn<QStringList>("keys"); // the keys written, in order

        // Starts from what the screen shows for kHandWritten, then edits only database fields.
        PreferenceValues typed = PreferenceValues::fromSettings(settingsOf(kHandWritten));
        typed.dbServer = QStringLiteral("FRONT DESK\\SQL;EXPRESS");
        typed.dbName = QStringLiteral("  Pellora; 2  ");
        typed.dbUser = QStringLiteral("\"desk\"");
        typed.dbPort = 1433;
        // Not the default driver of any platform, so that it is written.
        typed.dbDriver = QStringLiteral("ODBC Driver 17 for SQL Server");
        typed.dbLoginTimeout = 30;
        // Only the six edited keys are written, in this order; the encryption keys are unchanged
        // and left out.
        QTest::newRow("database: backslashes, semicolons, spaces, quotes")
            << kHandWritten << typed
            << QStringList{"Database/Server", "Database/Port",       "Database/Name",
                           "Database/User",   "Database/OdbcDriver", "Database/LoginTimeout"};

        // A SQL Server Express with the certificate it made itself.
        PreferenceValues certificate = PreferenceValues::fromSettings(settingsOf(kHandWritten));
        certificate.dbEncrypt = QStringLiteral("yes");
        certificate.dbTrustServerCertificate = true;
        QTest::newRow("encrypted, the server's own certificate trusted")
            << kHandWritten << certificate
            << QStringList{"Database/Encrypt", "Database/TrustServerCertificate"};
        // Encryption and trust are read from the file, then both are changed, so both keys are
        // written.
        PreferenceValues strict = PreferenceValues::fromSettings(
            settingsOf("[Database]\nEncrypt=no\nTrustServerCertificate=yes\n"));
        strict.dbEncrypt = QStringLiteral("strict");
        strict.dbTrustServerCertificate = false;
        QTest::newRow("back to checking the certificate")
            << QByteArray("[Database]\nEncrypt=no\nTrustServerCertificate=yes\n") << strict
            << QStringList{"Database/Encrypt", "Database/TrustServerCertificate"};

        PreferenceValues port = PreferenceValues::fromSettings(settingsOf(kHandWritten));
        port.mailPort = 587;
        // The port lives inside the stored Server value, so changing it rewrites Server, and
        // Security with it.
        QTest::newRow("port: server and security written together")
            << kHandWritten << port << QStringList{"Mail/Server", "Mail/Security"};

        PreferenceValues security = PreferenceValues::fromSettings(settingsOf(kHandWritten));
        security.mailSecurity = MailSecurity::Tls;
        // Changing security alone still writes both Server and Security.
        QTest::newRow("security only")
            << kHandWritten << security << QStringList{"Mail/Server", "Mail/Security"};

        // Starts from default settings, so writing into an empty file adds each edited key.
        PreferenceValues ipv6 = PreferenceValues::fromSettings(AppSettings());
        ipv6.mailHost = QStringLiteral("2001:db8::25");
        ipv6.mailPort = 2525;
        ipv6.mailSecurity = MailSecurity::None;
        ipv6.mailAddress = QStringLiteral("Front Desk <desk@example.org>");
        ipv6.mailCaFile = QStringLiteral(" /etc/ssl/practice ca.pem");
        QTest::newRow("IPv6 host, none, into an empty file")
            << QByteArray() << ipv6
            << QStringList{"Mail/Server", "Mail/Security", "Mail/Address", "Mail/CaFile"};

        PreferenceValues cleared = PreferenceValues::fromSettings(settingsOf(kHandWritten));
        cleared.mailHost.clear();
        cleared.dbServer.clear();
        // A cleared mail host writes Mail/Server and Mail/Security; a cleared database server
        // writes Database/Server.
        QTest::newRow("cleared") << kHandWritten << cleared
                                 << QStringList{"Mail/Server", "Mail/Security", "Database/Server"};
    }

    void savedValuesReadBackAsShown()
    {
        QFETCH(QByteArray, ini);
        QFETCH(PreferenceValues, edit);
        QFETCH(QStringList, keys);
        const AppSettings saved = settingsOf(ini);
        const QList<SettingsFile::Change> changes = edit.changesFrom(saved);
        QStringList written;
        for (const SettingsFile::Change& change : changes)
            written << change.key;
        QCOMPARE(written, keys);

        // The changes are applied to the original text and read back. Every field must equal the
        // edit, including the leading space in the CA file and the semicolons and quotes in
        // database fields.
        const AppSettings reread = changed(ini, changes);
        QCOMPARE(fields(PreferenceValues::fromSettings(reread)), fields(edit));
        // What is saved is what a test from the screen used.
        const AppSettings tested = edit.appliedTo(saved);
        // The reread file must hold what appliedTo gave the screen's test.
        QCOMPARE(reread.mail.server, tested.mail.server);
        QCOMPARE(reread.mail.security, tested.mail.security);
        QCOMPARE(reread.database.name, tested.database.name);
        QCOMPARE(reread.database.encrypt, tested.database.encrypt);
        QCOMPARE(reread.database.trustServerCertificate, tested.database.trustServerCertificate);
        // Passwords are the keychain's business, never written here.
        QVERIFY(!written.contains(QStringLiteral("Mail/Password")));
        QVERIFY(!written.contains(QStringLiteral("Database/Password")));
    }

    // The server written from the fields is one the mail layer accepts, and goes where shown.
    void writtenServerReachesTheShownPort_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // The enums travel as ints through the data table; encryption is the expected
        // SmtpEndpoint::Encryption.
        QTest::addColumn<int>("security");
        QTest::addColumn<int>("encryption");
        using E = SmtpEndpoint::Encryption;
        // An explicit starttls on port 465 stays StartTlsRequired; the port does not override the
        // chosen security.
        QTest::newRow("starttls on 465")
            << "mail.example.org" << 465 << int(MailSecurity::StartTls) << int(E::StartTlsRequired);
        QTest::newRow("tls on 2465")
            << "mail.example.org" << 2465 << int(MailSecurity::Tls) << int(E::ImplicitTls);
        QTest::newRow("none on 25") << "relay" << 25 << int(MailSecurity::None) << int(E::None);
        QTest::newRow("IPv6") << "::1" << 587 << int(MailSecurity::StartTls)
                              << int(E::StartTlsRequired);
    }

    void writtenServerReachesTheShownPort()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, security);
        QFETCH(int, encryption);
        // Default values with only the mail fields set, applied to default settings.
        PreferenceValues values;
        values.mailHost = host;
        values.mailPort = port;
        values.mailSecurity = MailSecurity(security);
        const MailResult<SmtpEndpoint> endpoint =
            SmtpEndpoint::fromSettings(values.appliedTo(AppSettings()).mail);
        // The written server, including a bare IPv6 host, must parse back into the same host and
        // port.
        QVERIFY(endpoint.ok());
        QCOMPARE(endpoint.value().host, host);
        QCOMPARE(endpoint.value().port, port);
        QCOMPARE(int(endpoint.value().encryption), encryption);
    }
};

QTEST_GUILESS_MAIN(TestPreferenceValues)
#include "tst_preference_values.moc"
