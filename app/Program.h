#pragma once

#include "app/FeatureGate.h"
#include "database/PracticeData.h"
#include "mail/MailSender.h"
#include "settings/Settings.h"

#include <memory>

class MainWindow;
class StartupSplash;

// The program as main builds it from its settings: the practice data (read at start-up), the
// mail sender, the feature gate, the main window with its screens and the start-up splash,
// which is shown at once. When the splash completes, the practice data and the gate are set
// from it and the main window is shown. Everything lives until the program object goes.
class Program
{
public:
    // `settingsPath`: the file the settings were read from, where Preferences saves them.
    explicit Program(const AppSettings& settings,
                     const QString& settingsPath = AppSettings::defaultFilePath());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    StartupSplash& splash() const { return *m_splash; }
    MainWindow& mainWindow() const { return *m_mainWindow; }
    const PracticeData& practiceData() const { return m_practiceData; }
    MailSender& mailSender() { return m_mailSender; }
    const FeatureGate& featureGate() const { return m_featureGate; }

private:
    void startupCompleted();

    // Declared in the order they are needed; the splash goes first, waiting for any read.
    PracticeData m_practiceData;
    MailSender m_mailSender;
    FeatureGate m_featureGate;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<StartupSplash> m_splash;
};
