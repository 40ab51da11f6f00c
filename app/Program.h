#pragma once

#include "app/Diagnostics.h"
#include "app/FeatureGate.h"
#include "app/StartupSequence.h"
#include "core/BackgroundTask.h"
#include "database/LocalCopy.h"
#include "database/PracticeData.h"
#include "mail/MailSender.h"
#include "practice/CodeMemory.h"
#include "settings/Settings.h"

#include <memory>

class LogFile;
class MainWindow;
class PasswordStore;
class StartupSplash;

// The program as main builds it from its settings: the practice data (read at start-up), the
// mail sender, the feature gate, the main window with its screens, the start-up splash, which
// is shown at once, and the start-up sequence, which the splash's first tick runs. When the
// sequence finishes, the practice data and the gate are set from its outcome and the main
// window is shown. After a good start against a practice server, the look-up tables are copied
// to `copyFolder` in the background, for a start when the server cannot be reached. Everything
// lives until the program object goes. It answers the sequence's questions with boxes over
// the splash.
class Program : private StartupDesk
{
public:
    // `settingsPath`: the file the settings were read from, where Preferences saves them.
    // `keychain`: where passwords the file does not hold are looked up at start-up; none in
    // tests that give every password in `settings`. `copyFolder`: where the local copy of the
    // look-up tables is kept (LocalCopy::defaultFolder()); empty keeps none. `codeFolder`:
    // where the codes the desk pinned and used last are kept (CodeMemory::defaultFolder());
    // empty remembers none. `log`: the program's log, which Help > Copy Diagnostics reads and
    // About points to; none in tests that keep none.
    explicit Program(const AppSettings& settings,
                     const QString& settingsPath = AppSettings::defaultFilePath(),
                     const PasswordStore* keychain = nullptr, const QString& copyFolder = QString(),
                     const QString& codeFolder = QString(), LogFile* log = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    StartupSplash& splash() const { return *m_splash; }
    StartupSequence& startup() const { return *m_startup; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    const PracticeData& practiceData() const { return m_practiceData; }
    MailSender& mailSender() { return m_mailSender; }
    const FeatureGate& featureGate() const { return m_featureGate; }
    Diagnostics& diagnostics() { return m_diagnostics; }

private:
    bool wantsPracticeDatabase() override;
    void settingsUnreadable(const QString& problem) override;
    void databaseFailed(const Outcome& failure, int readSeconds) override;
    void copyRefused(const Outcome& failure, const QString& refusal, int readSeconds) override;
    bool copyTaken(const Outcome& failure, const QDateTime& readAt, int maxAgeDays,
                   int readSeconds) override;
    void stepFailed(const QString& what) override;

    void startupFinished(const StartupOutcome& outcome);
    void passwordsRead(const AppSettings& settings);
    void saveCopy();

    PracticeData m_practiceData;
    MailSender m_mailSender;
    FeatureGate m_featureGate;
    LocalCopy m_copy;
    CodeMemory m_codeMemory;
    BackgroundTask m_savingCopy;
    Diagnostics m_diagnostics;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<StartupSplash> m_splash;
    std::unique_ptr<StartupSequence> m_startup;
};
