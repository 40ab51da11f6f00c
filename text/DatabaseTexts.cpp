/*
 * Turns failures of the practice database into the sentences shown at the desk, all through tr()
 * so they can be translated. told() looks at the type of value an Outcome carries as its reason
 * and passes it to the matching builder here, or to LocalCopyTexts or SettingsTexts. Any other
 * reason falls back to the failure's own message. databaseFailure() keeps the first clause of
 * told() and adds driverFault()'s advice, picked from the driver's details. loadAdvice() picks the
 * advice for each FailureKind, and namedFile() puts a broken settings file's own problem in front
 * of it.
 */
#include "text/DatabaseTexts.h"

#include "database/LocalCopy.h"
#include "text/LocalCopyTexts.h"
#include "text/SettingsTexts.h"

namespace {

QString thenRestart()
{
    // The shared ending of loadAdvice's sentences, which each stop at a semicolon before it.
    return DatabaseTexts::tr("then restart Frontwise, and when prompted, click \"Yes\".");
}

QString practiceDatabasePage()
{
    // The Preferences path filled into messages wherever a setting may be to blame.
    return DatabaseTexts::tr("Email > Email Preferences > Practice Database");
}

// The settings file's own problem names the file and says why; the advice after it refers to
// "that settings file", wherever the two are shown.
QString namedFile(const Outcome& failure)
{
    // The trailing space lets the advice that follows run on as the next sentence. Failures of any
    // other kind add nothing, so the advice follows straight on.
    return failure.kind() == FailureKind::SettingsFile
               ? DatabaseTexts::told(failure) + QLatin1Char(' ')
               : QString();
}

} // namespace

QString DatabaseTexts::databaseNamed(const DatabaseSettings& settings)
{
    // Checked in order: a server wins over a file, and a blank or all-space file path means the
    // demo database. Server and path are trimmed before they are shown; the database name is shown
    // as it is.
    if (settings.hasServer())
        return serverDatabase(settings.name, settings.server.trimmed());
    if (!settings.sqliteFile.trimmed().isEmpty())
        return databaseFile(settings.sqliteFile.trimmed());
    return demoDatabase();
}

QString DatabaseTexts::serverDatabase(const QString& name, const QString& server)
{
    return tr("the practice database %1 on %2").arg(name, server);
}

QString DatabaseTexts::databaseFile(const QString& path)
{
    return tr("the practice database file %1").arg(path);
}

QString DatabaseTexts::demoDatabase()
{
    return tr("the demo practice database");
}

QString DatabaseTexts::named(const DatabaseName& database)
{
    switch (database.kind) {
    // Demo breaks out of the switch to the demo text below, which any value not listed also gets.
    case DatabaseName::Kind::Demo:
        break;
    case DatabaseName::Kind::File:
        return databaseFile(database.name);
    case DatabaseName::Kind::Server:
        return serverDatabase(database.name, database.server);
    case DatabaseName::Kind::Copy:
        // Names the server database the copy was read from, with the time of that read, e.g. "the
        // local copy of the practice database Pellora on FRONT\SQLEXPRESS, read …".
        return tr("the local copy of %1, read %2")
            .arg(serverDatabase(database.name, database.server),
                 LocalCopy::shownTime(database.readAt));
    }
    return demoDatabase();
}

QString DatabaseTexts::couldNotOpen(const QString& database, const QString& why)
{
    return tr("Could not open %1: %2").arg(database, why);
}

QString DatabaseTexts::connected(const DatabaseName& database)
{
    return tr("Connected: %1").arg(named(database));
}

QString DatabaseTexts::notOpen()
{
    return tr("the practice database is not open");
}

QString DatabaseTexts::told(const Outcome& failure)
{
    const QVariant& reason = failure.reason();
    // The reason's type is compared with each known failure type in turn. An empty reason, or a
    // type not listed, leaves the failure's own message.
    if (reason.metaType() == QMetaType::fromType<TableFailure>())
        return tableFailure(reason.value<TableFailure>());
    if (reason.metaType() == QMetaType::fromType<ConnectionFailure>())
        return connectionFailure(reason.value<ConnectionFailure>());
    if (reason.metaType() == QMetaType::fromType<DriverListFailure>())
        return driverListFailure(reason.value<DriverListFailure>());
    if (reason.metaType() == QMetaType::fromType<CopyFailure>())
        return LocalCopyTexts::copyFailure(reason.value<CopyFailure>());
    if (reason.metaType() == QMetaType::fromType<SettingsFileFailure>())
        return SettingsTexts::settingsFileFailure(reason.value<SettingsFileFailure>());
    return failure.message();
}

QString DatabaseTexts::tableKind(PracticeTable table)
{
    switch (table) {
    case PracticeTable::IcdCodes:
        return tr("ICD-10 code");
    case PracticeTable::Stock:
        return tr("stock");
    case PracticeTable::Suppliers:
        return tr("supplier");
    case PracticeTable::Stores:
        return tr("store");
    case PracticeTable::MedicalAids:
        // MedicalAids, and any value not listed, fall to "medical aid" below.
        break;
    }
    return tr("medical aid");
}

QString DatabaseTexts::tableFailure(const TableFailure& failure)
{
    // A table with no name is called by its kind ("The stock table"); a named one by its name.
    const QString table = failure.name.isEmpty() ? tr("The %1 table").arg(tableKind(failure.table))
                                                 : tr("The table %1").arg(failure.name);
    switch (failure.why) {
    case TableFailure::Why::NotLoaded:
        return tr("%1 is not available: %2 in this session.").arg(table, notOpen());
    case TableFailure::Why::NotInCopy:
        return tr("%1 is not in the local copy of the look-up tables in use: it needs the "
                  "practice database, which could not be reached at start-up.")
            .arg(table);
    case TableFailure::Why::NotOpen:
        // Uses the table's name even when it is empty, unlike the other cases.
        return tr("Could not read the table %1: %2.").arg(failure.name, notOpen());
    case TableFailure::Why::NoSuchRow:
        // The row is kept counting from zero but shown counting from one: row 0 reads "has no row
        // 1".
        return tr("%1 has no row %2.").arg(table).arg(failure.row + 1);
    case TableFailure::Why::NoColumn:
        return tr("Field '%1' not found").arg(failure.column);
    case TableFailure::Why::Missing:
        // Missing, and any value not listed, end in the plain "is not available" below.
        break;
    }
    return tr("%1 is not available.").arg(table);
}

QString DatabaseTexts::connectionFailure(const ConnectionFailure& failure)
{
    using Why = ConnectionFailure::Why;
    const QString database = named(failure.database);
    // The driver's own message, as sentences.
    const QString said = failure.said.isEmpty() ? tr("No reason was given.") : failure.said;
    switch (failure.why) {
    case Why::PluginMissing: {
        // Qt's own database plugin is missing: the program is incomplete, whatever the settings
        // say.
        const bool odbc = failure.plugin == ConnectionFailure::Plugin::Odbc;
        return couldNotOpen(database,
                            tr("this copy of Frontwise lacks its %1 support (a Qt plugin). On "
                               "Debian or Ubuntu install the package %2; on Windows reinstall "
                               "Frontwise.")
                                .arg(odbc ? QStringLiteral("ODBC") : QStringLiteral("SQLite"),
                                     odbc ? QStringLiteral("libqt6sql6-odbc")
                                          : QStringLiteral("libqt6sql6-sqlite")));
    }
    case Why::FileMissing:
        return couldNotOpen(database, failure.path.isEmpty()
                                          ? tr("the file does not exist.")
                                          : tr("the file %1 does not exist.").arg(failure.path));
    case Why::ChangesUnreadable:
        return couldNotOpen(database, tr("its changes in %1 could not be read.").arg(failure.path));
    case Why::NotOpened:
        return couldNotOpen(database, said);
    case Why::DriverMissing:
        return tr("Could not connect to %1: the ODBC driver \"%2\" chosen in %3 is not installed "
                  "on this computer. Install it, or choose a driver that is installed.")
            .arg(database, failure.driver, practiceDatabasePage());
    case Why::NotConnected: {
        QString text = tr("Could not connect to %1: %2").arg(database, said);
        // The encryption hint comes before the general advice, so it sits next to the driver's
        // words it may explain.
        if (failure.encryptionRequired) {
            text += QLatin1Char(' ') +
                    tr("The settings require an encrypted connection (Database/Encrypt), which "
                       "this server may not offer; for an old server without encryption choose "
                       "\"No\" there.");
        }
        return text + QLatin1Char(' ') + connectAdvice(failure.certificateRefused);
    }
    case Why::NotRead:
        // NotRead, and any value not listed, build the table-read message below the switch.
        break;
    }
    QString text = tr("Could not read the table %1 from %2: %3").arg(failure.table, database, said);
    // A positive number of seconds means the read ran out of time, so the QueryTimeout hint is
    // added; zero adds nothing.
    if (failure.timedOutAfter > 0) {
        text += QLatin1Char(' ') + tr("The table stayed locked by another program, or the server "
                                      "did not answer, for longer than the %1 seconds a read may "
                                      "take (the QueryTimeout setting).")
                                       .arg(failure.timedOutAfter);
    }
    return text;
}

QString DatabaseTexts::connectAdvice(bool certificateRefused)
{
    // A refused certificate gets its own advice in place of the check-the-server advice, as
    // NotConnected passes it on.
    if (certificateRefused) {
        return tr("The server's certificate was not accepted: the connection is encrypted and "
                  "the certificate checked unless the settings say otherwise. For a server "
                  "whose certificate it made itself, set Database/TrustServerCertificate to yes "
                  "(or, for an old server without encryption, Database/Encrypt to no) in %1, or "
                  "in the settings file.")
            .arg(practiceDatabasePage());
    }
    return tr("Check that the practice server is switched on and can be reached from this "
              "computer, and the settings in %1.")
        .arg(practiceDatabasePage());
}

QString DatabaseTexts::driverListFailure(const DriverListFailure& failure)
{
    // Only NoDriverManager gets its own sentence; any other reason says the drivers could not be
    // listed.
    if (failure.why == DriverListFailure::Why::NoDriverManager)
        return tr("The ODBC driver manager could not be started.");
    return tr("The ODBC driver manager could not list its drivers.");
}

QString DatabaseTexts::loadAdvice(FailureKind kind)
{
    // SettingsFile, Settings and Installation each name who can mend the problem before
    // thenRestart(); Transient, Unspecified and any value not listed get the plain restart prompt.
    switch (kind) {
    case FailureKind::SettingsFile:
        // Preferences will not save over a file it cannot read, so someone has to mend it.
        return tr("Ask whoever looks after this computer to repair or remove that settings "
                  "file; ") +
               thenRestart();
    case FailureKind::Settings:
        return tr("Check the practice database settings (%1) and press Test Connection; ")
                   .arg(practiceDatabasePage()) +
               thenRestart();
    case FailureKind::Installation:
        return tr("Ask whoever looks after this computer to install what is named above; ") +
               thenRestart();
    case FailureKind::Transient:
    case FailureKind::Unspecified:
        break;
    }
    return tr("Please restart Frontwise to continue, and when prompted, click \"Yes\".");
}

QString DatabaseTexts::driverFault(DriverErrors::Fault fault, int readSeconds)
{
    using DriverErrors::Fault;
    const QString page = practiceDatabasePage();
    // Only TimedOut uses readSeconds. Other and any value not listed point to the driver's words
    // under Details.
    switch (fault) {
    case Fault::ServerUnreachable:
        return tr("No practice server answered: it may be switched off, its name in the "
                  "settings may be wrong, or the network may be down. Check that the practice "
                  "server is on and this computer is on the network, then check the server name "
                  "in %1 and press Test Connection.")
            .arg(page);
    case Fault::LoginRefused:
        return tr("The server refused the login: the user name or the password is wrong. Check "
                  "User and Password in %1 and press Test Connection.")
            .arg(page);
    case Fault::DatabaseMissing:
        return tr("The server has no practice database of that name, or the login may not open "
                  "it. Check Database (and User) in %1 and press Test Connection.")
            .arg(page);
    case Fault::TableMissing:
        return tr("The practice database lacks a table Frontwise reads, or the login may not "
                  "read it: the settings may name another database. Check Database in %1; if it "
                  "is right, call the practice system's support.")
            .arg(page);
    case Fault::DriverMissing:
        return tr("The ODBC driver chosen for the practice database is not installed on this "
                  "computer. Choose an installed one in %1, or ask whoever looks after this "
                  "computer to install it.")
            .arg(page);
    case Fault::TimedOut:
        return tr("The table stayed locked by another program, or the server did not answer, "
                  "for longer than the %1 seconds a read may take (the QueryTimeout setting). "
                  "Try again in a minute; if it keeps happening, the server or the network is "
                  "overloaded.")
            .arg(readSeconds);
    case Fault::ConnectionLost:
        return tr("The connection to the practice server broke off. Check the network, then try "
                  "again.");
    case Fault::Certificate:
        return tr("The server's certificate was not accepted. For a server whose certificate it "
                  "made itself, tick \"Trust the server's own certificate\" in %1 (or, for an "
                  "old server without encryption, set Encryption to No) and press Test "
                  "Connection.")
            .arg(page);
    case Fault::Other:
        break;
    }
    return tr("The driver's own words are under Details. Check the settings in %1 and press Test "
              "Connection; if that does not help, give the details to whoever looks after this "
              "computer.")
        .arg(page);
}

QString DatabaseTexts::databaseFailure(const Outcome& failure, int readSeconds)
{
    const QString message = told(failure);
    // Without the driver's details there is no fault to explain, so told() stands as it is.
    if (failure.details().isEmpty())
        return message;
    // The failure's own first words say what failed where: "Could not connect to the practice
    // database Pellora on FRONT\SQLEXPRESS"; the driver's sentences after them give way.
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    const QString what = colon > 0 ? message.left(colon) : message;
    return what + QStringLiteral(". ") +
           driverFault(DriverErrors::faultOf(failure.details()), readSeconds);
}

QString DatabaseTexts::databaseNotOpened(const Outcome& failure)
{
    // A settings file that could not be read is named before the advice, which refers to "that
    // settings file".
    return tr("The practice database could not be opened, so the look-ups are off until the "
              "next start. ") +
           namedFile(failure) + loadAdvice(failure.kind());
}

QString DatabaseTexts::featuresOff(const Outcome& loadFailure)
{
    // An outcome that tests false gets the named settings file and its kind's advice. Any other
    // outcome gets only the plain restart prompt, since there is nothing more particular to say.
    if (!loadFailure) {
        // Restarting and answering Yes cannot mend a wrong setting or a missing driver.
        return tr("This function requires Advanced Pellora Features to be enabled, but the "
                  "practice database could not be opened at start-up. ") +
               namedFile(loadFailure) + loadAdvice(loadFailure.kind());
    }
    return tr("This function requires Advanced Pellora Features to be enabled. Please restart "
              "Frontwise to continue, and when prompted, click \"Yes\".");
}

QString DatabaseTexts::notInCopy(const QString& feature)
{
    // The feature's name fills %1 twice, at the start and at the end.
    return tr("%1 is not in the local copy: while the practice database cannot be reached, "
              "Frontwise shows only the medical aids, ICD-10 codes and stores from the copy. "
              "Restart Frontwise when the practice database can be reached again to use %1.")
        .arg(feature);
}

QString DatabaseTexts::copyInUse(const QDateTime& readAt)
{
    // The time of the copy is shown as LocalCopy formats it, the same as in named() for a Copy.
    return tr("The practice database could not be reached: the medical aids, codes and stores "
              "shown are the copy from %1, which may be out of date. Restart Frontwise to try "
              "the practice database again.")
        .arg(LocalCopy::shownTime(readAt));
}
