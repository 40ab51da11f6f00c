#pragma once

#include "core/BackgroundTask.h"
#include "core/Result.h"
#include "settings/PasswordStore.h"
#include "settings/PreferenceValues.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

// Saves what the Preferences screen shows: the keys that changed into the settings file, then
// each new password into the system keychain (out of the file); where the keychain cannot take
// one, and the desk agrees, into the file instead. The file and the keychain may be slow (an
// unlock prompt, a network folder), so each step runs in a worker thread and reports back on
// this object's thread, as a value the screen only shows.
//
//   saver.save(values, [this](const PreferencesSaver::Report& report) { ... });
//   // a password the keychain did not take, and the desk says keep it in the file:
//   saver.keepInFile({Setting::MailPassword}, [this](const Report& report) { ... });
//   saver.finish(); // the file read again; isSaving() false
class PreferencesSaver : public QObject
{
    Q_OBJECT

public:
    // A password that was not saved.
    struct PasswordProblem
    {
        Setting::Key key;        // MailPassword or DatabasePassword
        KeychainProblem problem; // why, from the keychain or the file
        // No keychain answered, or it refused (locked): the file could take it instead.
        bool canKeepInFile = false;
    };
    struct Report
    {
        // Failed: nothing was saved and the file is as it was.
        Outcome file = Outcome::success();
        QList<PasswordProblem> notSaved;
    };
    using Done = std::function<void(const Report&)>;

    // `settings` as the program started with them, passwords included; `path` the file they
    // were read from and are saved to.
    // `keychainTimeLimit` bounds each keychain call (see PasswordStore).
    PreferencesSaver(QString path, const AppSettings& settings, QObject* parent = nullptr,
                     std::chrono::milliseconds keychainTimeLimit = std::chrono::seconds(5));
    ~PreferencesSaver() override;

    // The file as last read or saved, with the passwords in use: the keychain's, or the file's
    // where the keychain has none.
    const AppSettings& saved() const { return m_saved; }
    // Reads the file again; where it cannot be read the settings are the defaults (with the
    // passwords in use) and the reason comes back. Not while saving.
    Outcome reload();
    // The passwords in use, once start-up has read them from the keychain.
    void usePasswords(const QString& mail, const QString& database);

    // From save() until finish(), or a report that the file could not be changed.
    bool isSaving() const { return m_saving; }
    // Writes the keys in which `values` differ from saved() (another program's change to any
    // other key stays), then each password that changed, or that the file still holds, into
    // the keychain.
    void save(const PreferenceValues& values, Done done);
    // Keeps the passwords of `keys`, which the keychain did not take in save(), in the file.
    void keepInFile(const QList<Setting::Key>& keys, Done done);
    // The save is over: saved() is the file as it is now, with the passwords now in use.
    void finish();

private:
    struct PasswordChange
    {
        Setting::Key key;
        QString password;
    };
    using Replies = QList<std::pair<PasswordChange, PasswordStore::Reply>>;
    // The report of a step; the passwords saved are in use from now on. `fileMayTakeThem`: the
    // keychain was asked, so the file is still a way out.
    Report take(const Outcome& file, const Replies& replies, bool fileMayTakeThem);

    QString m_path;
    std::chrono::milliseconds m_keychainTimeLimit;
    AppSettings m_saved;
    bool m_saving = false;
    QList<PasswordChange> m_pending; // typed, and not yet in the keychain or the file
    BackgroundTask m_task;
};
