/*
 * Holds one constant table that describes each setting, with one row per key at the key's own
 * position, and answers look-ups from it: a key's row, its default read as a number or as yes/no,
 * its allowed words split out, and which keys are secrets. definition() indexes the table directly
 * by key, so a compile-time check confirms the row order. A new key needs its row at the same
 * position in the table.
 */
#include "settings/SettingKeys.h"

#include "platform/Odbc.h"

#include <algorithm>

namespace Setting {

namespace {

// In the order of Key: definition(key) is a look-up by position.
constexpr std::array<Definition, KeyCount> kSettings = {{
    {DatabaseServer, "Database/Server", Type::Text, "", false,
     "SQL Server as HOST\\SQLEXPRESS or HOST; empty: the SQLite file or the demo database"},
    {DatabasePort, "Database/Port", Type::Number, "0", false,
     "TCP port of the server; 0 finds a named instance through the browser service", 0, 65535},
    {DatabaseName, "Database/Name", Type::Text, "Pellora", false, "database name"},
    {DatabaseUser, "Database/User", Type::Text, "sa", false, "login"},
    {DatabasePassword, "Database/Password", Type::Text, "", true,
     "login password, when not in the keychain"},
    {DatabaseOdbcDriver, "Database/OdbcDriver", Type::Text, Odbc::kDefaultDriver, false,
     "ODBC driver name as registered with the driver manager"},
    {DatabaseTdsVersion, "Database/TdsVersion", Type::Text, "7.3", false,
     "FreeTDS protocol version"},
    {DatabaseLoginTimeout, "Database/LoginTimeout", Type::Number, "15", false,
     "seconds to wait for the server to accept the login", 1, 3600},
    {DatabaseQueryTimeout, "Database/QueryTimeout", Type::Number, "30", false,
     "seconds one table may take to read", 1, 3600},
    {DatabaseSqliteFile, "Database/SqliteFile", Type::Text, "", false,
     "a SQLite practice database file to open instead of the demo"},
    {DatabaseEncrypt, "Database/Encrypt", Type::Word, "", false,
     "Microsoft's ODBC driver only: yes, no or strict; empty keeps the driver's default", 0, 0,
     "yes|no|strict"},
    {DatabaseTrustServerCertificate, "Database/TrustServerCertificate", Type::YesNo, "no", false,
     "Microsoft's ODBC driver only: accept a server certificate no trusted authority signed"},
    {DatabaseCopyMaxAgeDays, "Database/CopyMaxAgeDays", Type::Number, "30", false,
     "days after which the local copy of the look-up tables is offered with its age", 1, 36500},
    {MailServer, "Mail/Server", Type::Text, "", false,
     "outgoing SMTP server: host, host:port, smtp://host:port or smtps://host:port"},
    {MailAddress, "Mail/Address", Type::Text, "", false,
     "practice mailbox: the sender, and its bare address the SMTP user name"},
    {MailPassword, "Mail/Password", Type::Text, "", true,
     "mailbox password, when not in the keychain"},
    {MailCaFile, "Mail/CaFile", Type::Text, "", false,
     "extra CA certificates (PEM) to trust besides the system's"},
    {MailSecurity, "Mail/Security", Type::Word, "auto", false,
     "how the connection is encrypted: auto, starttls, tls or none", 0, 0,
     "auto|starttls|tls|none"},
    {MailConnectTimeout, "Mail/ConnectTimeout", Type::Number, "15", false,
     "seconds to wait for the mail server to connect and greet", 1, 600},
    {MailTimeout, "Mail/Timeout", Type::Number, "60", false,
     "seconds the whole sending may take, the server's confirmation included", 1, 3600},
    {LogLevel, "Log/Level", Type::Word, "info", false,
     "least severe events the log keeps: debug, info, warning or critical; --log-level "
     "overrides it",
     0, 0, "debug|info|warning|critical"},
}};

// Compares each row's key with its index. It runs at compile time, so a row that is missing or out
// of place stops the build instead of making definition() return another key's row.
constexpr bool inKeyOrder()
{
    for (size_t i = 0; i < kSettings.size(); ++i) {
        if (kSettings[i].key != Key(i))
            return false;
    }
    return true;
}
static_assert(inKeyOrder(), "the table lists every key once, in the order of Key");

} // namespace

const std::array<Definition, KeyCount>& all()
{
    return kSettings;
}

const Definition& definition(Key key)
{
    // at() rejects a position outside the table, such as KeyCount, with std::out_of_range instead
    // of reading past the end.
    return kSettings.at(size_t(key));
}

int defaultNumber(Key key)
{
    // Parses the default text, so DatabaseLoginTimeout's "15" gives 15. A default that is not a
    // number, such as "", parses to 0.
    return QByteArray(definition(key).defaultValue).toInt();
}

bool defaultYesNo(Key key)
{
    // Only the exact text "yes" counts as true. "no", "" and any other text give false.
    return qstrcmp(definition(key).defaultValue, "yes") == 0;
}

QStringList words(Key key)
{
    // Splits on '|' and drops empty pieces. "auto|starttls|tls|none" gives four words, and a key
    // with no words gives an empty list.
    return QString::fromLatin1(definition(key).words).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

QList<Key> secrets()
{
    // The scan follows table order, so DatabasePassword comes before MailPassword.
    QList<Key> keys;
    for (const Definition& setting : kSettings) {
        if (setting.secret)
            keys << setting.key;
    }
    return keys;
}

} // namespace Setting
