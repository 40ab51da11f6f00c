#include "app/Program.h"

#include "app/MainWindow.h"
#include "app/StartupSplash.h"
#include "dialogs/HandlerGuard.h"

Program::Program(const AppSettings& settings, const QString& settingsPath)
    : m_mailSender(settings.mail),
      m_mainWindow(std::make_unique<MainWindow>(m_practiceData, m_mailSender, m_featureGate,
                                                settings, settingsPath)),
      m_splash(std::make_unique<StartupSplash>(settings.database))
{
    QObject::connect(m_splash.get(), &StartupSplash::completed, m_mainWindow.get(), [this] {
        HandlerGuard::run(m_mainWindow.get(), [this] { startupCompleted(); });
    });
    m_splash->show();
}

Program::~Program() = default;

void Program::startupCompleted()
{
    m_practiceData = m_splash->takePracticeData();
    m_featureGate.setOpen(m_splash->featuresOn());
    m_featureGate.setLoadFailure(m_splash->loadFailure());
    m_mainWindow->showForSession();
}
