#pragma once

#include <QString>
#include <QStringList>
#include <array>

// Every setting the program reads, in one table: its key in the settings file, what kind of
// value it takes, its default, whether it is a secret, and one line of help. The reader, the
// Preferences screen, the password store and the settings file writer all take keys from here;
// the README's settings list names the same keys and defaults (a test keeps them in step).
namespace Setting {

enum Key
{
    DatabaseServer,
    DatabasePort,
    DatabaseName,
    DatabaseUser,
    DatabasePassword,
    DatabaseOdbcDriver,
    DatabaseTdsVersion,
    DatabaseLoginTimeout,
    DatabaseQueryTimeout,
    DatabaseSqliteFile,
    DatabaseEncrypt,
    DatabaseTrustServerCertificate,
    DatabaseCopyMaxAgeDays,
    MailServer,
    MailAddress,
    MailPassword,
    MailCaFile,
    MailSecurity,
    MailConnectTimeout,
    MailTimeout,
    LogLevel,
    KeyCount
};

enum class Type
{
    Text,   // taken as written
    Number, // a whole number within [minimum, maximum]; anything else gives the default
    Word,   // one of `words`, without regard to case; anything else gives the default
    YesNo,  // yes/true/1 or no/false/0; anything else gives the default
};

struct Definition
{
    Key key;
    const char* name; // "Section/Key", as in the file
    Type type;
    const char* defaultValue; // as it would be written in the file; "" for none
    bool secret;              // never logged or shown; kept in the keychain where there is one
    const char* help;         // one line, for people
    int minimum = 0;
    int maximum = 0;
    const char* words = ""; // Word only: the allowed words, separated by '|'
};

const std::array<Definition, KeyCount>& all();
const Definition& definition(Key key);

// "Database/Server"
inline QString name(Key key)
{
    return QLatin1String(definition(key).name);
}
inline QString defaultText(Key key)
{
    return QLatin1String(definition(key).defaultValue);
}
int defaultNumber(Key key);
bool defaultYesNo(Key key);
QStringList words(Key key);

// The keys of the secrets (passwords), in table order.
QList<Key> secrets();

} // namespace Setting
