/*
 * Saves what the Preferences screen holds. save writes the changed settings keys to the file in a
 * background task, then passes the passwords to PasswordStore. keepInFile later puts into the file
 * those passwords the keychain would not take. m_saved mirrors the file as last read plus the
 * passwords in use, and every change list is computed against it. take records in m_pending the
 * passwords that keepInFile may then keep in the file.
 */
#include "settings/PreferencesSaver.h"

#include "settings/SettingsFile.h"

PreferencesSaver::PreferencesSaver(QString path, const AppSettings& settings, QObject* parent,
                                   std::chrono::milliseconds keychainTimeLimit)
    : QObject(parent), m_path(std::move(path)), m_keychainTimeLimit(keychainTimeLimit),
      m_saved(settings)
{}

PreferencesSaver::~PreferencesSaver()
{
    // A save still under way finishes in its worker; nobody is left to tell.
    m_task.drop();
}

// The passwords in use are kept rather than read from the file. An unreadable file leaves default
// settings and returns its failure.
Outcome PreferencesSaver::reload()
{
    const Result<IniFile> file = SettingsFile::read(m_path);
    AppSettings saved = file ? AppSettings::fromIni(file.value()) : AppSettings();
    saved.mail.password = m_saved.mail.password;
    saved.database.password = m_saved.database.password;
    m_saved = saved;
    return file.outcome();
}

void PreferencesSaver::usePasswords(const QString& mail, const QString& database)
{
    m_saved.mail.password = mail;
    m_saved.database.password = database;
}

void PreferencesSaver::save(const PreferenceValues& values, Done done)
{
    // Cleared when the file change fails, otherwise only by finish.
    m_saving = true;
    const QList<PasswordChange> passwords{{Setting::MailPassword, values.mailPassword},
                                          {Setting::DatabasePassword, values.dbPassword}};
    m_pending.clear();
    // The key changes and the passwords in use are taken here, when the task is made, so the
    // worker never touches m_saved.
    m_task = BackgroundTask::run(
        this,
        [path = m_path, changes = values.changesFrom(m_saved), passwords, before = m_saved,
         limit = m_keychainTimeLimit](const BackgroundTask::Control&) {
            std::pair<Outcome, Replies> result{Outcome::success(), {}};
            // The file is read before it is changed so a password it still holds is seen. An
            // unreadable file stops everything, with nothing saved.
            const Result<IniFile> file = SettingsFile::read(path);
            if (!file) {
                result.first = file.outcome();
                return result;
            }
            result.first = SettingsFile::change(path, changes);
            // A failed file change leaves the passwords unsaved.
            if (!result.first)
                return result;
            const PasswordStore store(limit);
            for (const PasswordChange& change : passwords) {
                // Saved only when changed or still in the file, so clearing a password that was
                // never set asks the keychain nothing.
                const QString& was = change.key == Setting::MailPassword ? before.mail.password
                                                                         : before.database.password;
                // A password the file still holds moves into the keychain even unchanged.
                if (change.password != was || file.value().value(Setting::name(change.key)))
                    result.second.append(
                        {change, store.save(path, Setting::name(change.key), change.password)});
            }
            return result;
        },
        [this, done = std::move(done)](const std::pair<Outcome, Replies>& result) {
            const Report report = take(result.first, result.second, true);
            if (!report.file)
                m_saving = false;
            done(report);
        });
}

void PreferencesSaver::keepInFile(const QList<Setting::Key>& keys, Done done)
{
    QList<PasswordChange> kept;
    // Only keys that the last save offered for the file are kept there; others are ignored.
    for (const PasswordChange& change : std::as_const(m_pending)) {
        if (keys.contains(change.key))
            kept << change;
    }
    m_task = BackgroundTask::run(
        this,
        [path = m_path, kept, limit = m_keychainTimeLimit](const BackgroundTask::Control&) {
            Replies replies;
            const PasswordStore store(limit);
            for (const PasswordChange& change : kept)
                replies.append({change, store.save(path, Setting::name(change.key), change.password,
                                                   PasswordStore::KeepInFile)});
            return replies;
        },
        [this, done = std::move(done)](const Replies& replies) {
            // The file step counts as done, and no password is offered for the file again.
            done(take(Outcome::success(), replies, false));
        });
}

PreferencesSaver::Report PreferencesSaver::take(const Outcome& file, const Replies& replies,
                                                bool fileMayTakeThem)
{
    Report report;
    report.file = file;
    m_pending.clear();
    for (const auto& [change, reply] : replies) {
        // A saved or kept password becomes the one in use, so the next save compares against it.
        if (reply.ok()) {
            (change.key == Setting::MailPassword ? m_saved.mail.password
                                                 : m_saved.database.password) = change.password;
            continue;
        }
        // A locked or refusing keychain leaves the desk the same way out as a missing one;
        // the file, once it failed too, is no way out.
        const bool canKeepInFile = fileMayTakeThem && (reply.status == PasswordStore::NoKeychain ||
                                                       reply.status == PasswordStore::Failed);
        report.notSaved.append({change.key, reply.problem, canKeepInFile});
        if (canKeepInFile)
            m_pending << change;
    }
    return report;
}

void PreferencesSaver::finish()
{
    m_saving = false;
    m_pending.clear();
    // The file as it is now, with the passwords now in use. The practice database is read at
    // start-up only; the mail settings go to the sender.
    AppSettings now = AppSettings::fromFile(m_path);
    // The passwords come from m_saved, since the file no longer holds those the keychain took.
    now.mail.password = m_saved.mail.password;
    now.database.password = m_saved.database.password;
    m_saved = now;
}
