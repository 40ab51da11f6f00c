#pragma once

#include "core/BackgroundTask.h"
#include "mail/MailSender.h"
#include "settings/PreferenceValues.h"
#include "settings/PreferencesSaver.h"
#include "settings/Settings.h"

#include <QString>
#include <QWidget>
#include <memory>

class QCloseEvent;

namespace Ui {
class PreferencesScreen;
}

// Preferences: the mail server and the practice database, edited in the settings file the
// program reads. Each page can test what is on it, saved or not, in a worker thread while the
// screen stays usable (the test message goes through the MailSender). Save hands the fields to
// the PreferencesSaver, which changes only the keys that differ and moves passwords into the
// system keychain (or, with none and the user's consent, into the file); the screen shows how
// that went and hands the new mail settings to the sender for the next e-mail. Its .ui object
// names are the external contract.
class PreferencesScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Page
    {
        Email,
        Database,
    };

    // `settings` as the program started with them, passwords included; `settingsPath` is the
    // file they were read from and are saved to.
    PreferencesScreen(MailSender& mailSender, const AppSettings& settings, QString settingsPath,
                      QWidget* parent = nullptr);
    ~PreferencesScreen() override;

    // Fills the fields from the settings file as it is now and turns to `page`. While a save
    // is under way it only turns the page.
    void edit(Page page);
    // A test message is on its way (Test on the Email page), its outcome not yet told.
    bool isTestingMail() const { return m_testingMail; }
    // Something was changed on a page since it was opened and not saved: Cancel would lose it.
    bool hasUnsavedChanges() const;
    // The look-ups show the local copy this session, which the Practice Database page says
    // beside it.
    void setCopyInUse(bool inUse);
    // Save pressed and not finished: the file or the keychain has not answered yet.
    bool isSaving() const { return m_saver->isSaving(); }
    // The passwords in use, once start-up has read them from the keychain.
    void usePasswords(const QString& mail, const QString& database);
    // Where the local copies of the look-up tables are kept, for the Practice Database page
    // to show the saved database's copy (empty: none are kept).
    void useCopyFolder(const QString& folder);

signals:
    // Cancel, or Save done: the host hides the screen.
    void closeRequested();

protected:
    // Closing drops the tests under way: their outcome is no longer waited for.
    void closeEvent(QCloseEvent* event) override;

private:
    void showValues(const PreferenceValues& values);
    // The SQLite practice file the settings name, while no server takes its place; else empty.
    QString practiceFileInUse() const;
    PreferenceValues shownValues() const;
    void fillDrivers(const QString& configured);
    void mailPasswordEdited();
    void chooseCaFile();

    void testMail();
    void testConnection();
    void save();
    void cancel();
    // Shows how a step of saving went: asks to keep in the file a password the keychain did
    // not take, tells what was not saved, and finishes.
    void saved(const PreferencesSaver::Report& report);
    // The file is written: the new mail settings apply, and the screen closes unless asked to
    // stay open for a password that was not saved.
    void finishSave(bool stayOpen);
    void showSaving(bool saving);

    // Runs `work` in a worker thread with the busy indicator up, then `done` with its result
    // here, unless the screen was closed (or gone) meanwhile.
    template <typename Work, typename Done>
    void inBackground(const QString& doing, Work work, Done done);
    void setBusy(int change, const QString& doing = QString());
    // Forgets the tests under way and leaves the screen idle.
    void dropPendingWork();

    std::unique_ptr<Ui::PreferencesScreen> ui;
    class LocalCopyPanel* m_copyView = nullptr;
    QString m_copyFolder;
    MailSender& m_mailSender;
    // The file as last read, with the passwords in use; it saves.
    PreferencesSaver* m_saver;
    PreferenceValues m_opened; // the fields as the screen was opened with them
    int m_busy = 0;
    // Work under way for this opening of the screen; closing drops it.
    QList<BackgroundTask> m_tasks;
    MailSender::Sending m_testMail;
    bool m_testingMail = false;
    // A step of saving failed in a way the desk was told of: the screen stays open.
    bool m_saveFailed = false;
};
