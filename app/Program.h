#pragma once

#include "app/FeatureGate.h"
#include "database/PracticeData.h"
#include "mail/MailSender.h"
#include "settings/Settings.h"

#include <memory>

class MainWindow;
class PasswordStore;
class StartupSequence;
class StartupSplash;
struct StartupOutcome;

// The program as main builds it from its settings: the practice data (read at start-up), the
// mail sender, the feature gate, the main window with its screens, the start-up splash, which
// is shown at once, and the start-up sequence, which the splash's first tick runs. When the
// sequence finishes, the practice data and the gate are set from its outcome and the main
// window is shown. Everything lives until the program object goes.
class Program
{
public:
    // `settingsPath`: the file the settings were read from, where Preferences saves them.
    // `keychain`: where passwords the file does not hold are looked up at start-up; none in
    // tests that give every password in `settings`.
    explicit Program(const AppSettings& settings,
                     const QString& settingsPath = AppSettings::defaultFilePath(),
                     const PasswordStore* keychain = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    StartupSplash& splash() const { return *m_splash; }
    StartupSequence& startup() const { return *m_startup; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    const PracticeData& practiceData() const { return m_practiceData; }
    MailSender& mailSender() { return m_mailSender; }
    const FeatureGate& featureGate() const { return m_featureGate; }

private:
    void startupFinished(const StartupOutcome& outcome);
    void passwordsRead(const AppSettings& settings);

    PracticeData m_practiceData;
    MailSender m_mailSender;
    FeatureGate m_featureGate;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<StartupSplash> m_splash;
    std::unique_ptr<StartupSequence> m_startup;
};
