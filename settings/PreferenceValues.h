#pragma once

#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QList>
#include <QString>

// The settings the Preferences screen edits, as its fields show them. The mail server is a
// host, a port and one of three kinds of security, where the settings file holds Mail/Server
// ("host", "host:port", "smtp://...", "smtps://...") and Mail/Security (auto, starttls, tls,
// none); both ways are translated here, so the screen only moves values in and out of widgets.
//
//   PreferenceValues values = PreferenceValues::fromSettings(AppSettings::fromIni(file));
//   values.mailPort = 465;
//   SettingsFile::change(path, values.changesFrom(AppSettings::fromIni(file)));
struct PreferenceValues
{
    QString mailHost; // empty: no mail server
    int mailPort = 25;
    MailSecurity mailSecurity = MailSecurity::StartTls; // StartTls, Tls or None; never Auto
    QString mailAddress;
    QString mailPassword;
    QString mailCaFile;

    QString dbServer;
    int dbPort = 0;
    QString dbName;
    QString dbUser;
    QString dbPassword;
    QString dbDriver;
    int dbLoginTimeout = 15;
    QString dbEncrypt; // Microsoft's ODBC driver: "", "yes", "no" or "strict"
    bool dbTrustServerCertificate = false;

    // What the settings ask for, in the screen's terms: the port the mail goes to (the default
    // one when Mail/Server names none) and the encryption that port and Mail/Security lead to.
    static PreferenceValues fromSettings(const AppSettings& settings);

    // `settings` with these values in place of the ones the screen edits; the rest as it was.
    AppSettings appliedTo(AppSettings settings) const;

    // The changes (passwords left out) that make a file read as `saved` read as these values:
    // only the keys whose value differs. Mail/Server and Mail/Security go together, and only
    // when host, port or security differ, so a file written by hand keeps its own way of
    // saying the same thing.
    QList<SettingsFile::Change> changesFrom(const AppSettings& saved) const;

    // Mail/Server as written from the fields: "host:port" ("[v6]:port"), empty without a host.
    QString mailServerText() const;
    // Mail/Security as written from the field: starttls, tls or none.
    QString mailSecurityWord() const;

    bool operator==(const PreferenceValues&) const = default;
};
