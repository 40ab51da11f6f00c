#include "text/SettingsTexts.h"

QStringList SettingsTexts::mailSecurityChoices()
{
    return {tr("STARTTLS"), tr("SSL/TLS"), tr("None")};
}

QString SettingsTexts::mailSecurityHelp()
{
    return tr("As the provider says; most use STARTTLS, port 587.");
}

QString SettingsTexts::encryptDriverDefault()
{
    return tr("The driver's default");
}

QString SettingsTexts::encryptYes()
{
    return tr("Yes");
}

QString SettingsTexts::encryptNo()
{
    return tr("No (an old server without encryption)");
}

QString SettingsTexts::encryptStrict()
{
    return tr("Strict (TDS 8)");
}

QString SettingsTexts::caFileTitle()
{
    return tr("The mail server's certificate file");
}

QString SettingsTexts::caFileFilter()
{
    return tr("Certificates (*.pem *.crt *.cer);;All files (*)");
}

QString SettingsTexts::practiceFileInUse(const QString& file)
{
    return tr("In use now: the practice database file %1. A server entered above takes its "
              "place from the next start.")
        .arg(file);
}

QString SettingsTexts::serverReplacesFile(const QString& file, const QString& server)
{
    return tr("Frontwise now reads the practice database file %1. With the server %2 saved, it "
              "reads that server instead from the next start, and no longer the file. Save?")
        .arg(file, server);
}

QString SettingsTexts::connecting()
{
    return tr("Connecting to the practice database ...");
}

QString SettingsTexts::saving()
{
    return tr("Saving ...");
}

QString SettingsTexts::passwordName(Setting::Key key)
{
    return key == Setting::MailPassword ? tr("the e-mail password")
                                        : tr("the practice database password");
}

QString SettingsTexts::keepInFileInstead(Setting::Key key, const QString& problem)
{
    return problem + u' ' +
           tr("Keep %1 in the settings file instead? Only your user can read that file.")
               .arg(passwordName(key));
}

QString SettingsTexts::passwordNotSaved(Setting::Key key, const QString& problem)
{
    return tr("Could not save %1: %2").arg(passwordName(key), problem);
}
