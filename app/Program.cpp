/*
 * Builds every part of the program from its settings and wires the start-up sequence to the
 * splash, the main window and the diagnostics. The splash is shown at once, and its timeToStart
 * signal runs the sequence, whose progress is drawn on the splash. Read passwords go to the mail
 * sender and Preferences, and keychain problems go to the status bar, the log and the diagnostics.
 * When the sequence finishes, the practice data and feature gate are set, the main window replaces
 * the splash, and the local copy is written in the background. As the StartupDesk, Program answers
 * the sequence's questions with message boxes over the splash.
 */
#include "app/Program.h"

#include "app/MainWindow.h"
#include "app/StartupSplash.h"
#include "core/Logging.h"
#include "messageboxes/HandlerGuard.h"
#include "messageboxes/MessageBoxes.h"
#include "screens/PreferencesScreen.h"
#include "text/DatabaseTexts.h"
#include "text/StartupTexts.h"

#include <QElapsedTimer>
#include <QFileInfo>

// Members are built in the header's declaration order, so the practice data, gate, copy and code
// memory exist before the diagnostics and main window take references to them.
Program::Program(const AppSettings& settings, const QString& settingsPath,
                 const PasswordStore* keychain, const QString& copyFolder,
                 const QString& codeFolder, LogFile* log)
    : m_mailSender(settings.mail), m_copy(copyFolder, settings.database), m_codeMemory(codeFolder),
      m_diagnostics(settingsPath, m_copy, log, &m_practiceData, settings.database.odbcDriver),
      m_mainWindow(std::make_unique<MainWindow>(m_practiceData, m_mailSender, m_codeMemory,
                                                m_featureGate, settings, settingsPath)),
      m_splash(std::make_unique<StartupSplash>())
{
    // The desk is a private base; binding it here lets the sequence call back into this object's
    // overrides.
    StartupDesk& desk = *this;
    m_startup = std::make_unique<StartupSequence>(settings, keychain, desk, copyFolder);
    m_mainWindow->preferences()->useCopyFolder(copyFolder);
    m_mainWindow->useDiagnostics(&m_diagnostics);
    QObject::connect(m_startup.get(), &StartupSequence::progress, m_splash.get(),
                     [splash = m_splash.get()](const StartupProgress& step) {
                         splash->showProgress(progressWords(step));
                     });
    // The sequence runs only on the splash's signal, so the splash is on screen before any
    // question box opens over it.
    QObject::connect(m_splash.get(), &StartupSplash::timeToStart, m_startup.get(),
                     &StartupSequence::run);
    QObject::connect(m_startup.get(), &StartupSequence::passwordsRead, m_mainWindow.get(),
                     [this](const AppSettings& read) { passwordsRead(read); });
    QObject::connect(m_startup.get(), &StartupSequence::keychainProblem, m_mainWindow.get(),
                     &MainWindow::showKeychainProblem);
    // A second handler on the same signal, so one keychain problem reaches both the status bar and
    // the log with the diagnostics.
    QObject::connect(m_startup.get(), &StartupSequence::keychainProblem, m_mainWindow.get(),
                     [this](const QString& text) {
                         qCWarning(logKeychain, "%s", qUtf8Printable(text));
                         m_diagnostics.setKeychainProblem(text);
                     });
    QObject::connect(m_startup.get(), &StartupSequence::finished, m_mainWindow.get(),
                     [this](const StartupOutcome& outcome) {
                         // The outcome is handled through HandlerGuard::run, with the main window
                         // passed as its widget.
                         HandlerGuard::run(m_mainWindow.get(), [&] { startupFinished(outcome); });
                     });
    m_splash->show();
}

Program::~Program()
{
    // A copy half written is abandoned; the one kept before stays.
    m_savingCopy.drop();
}

bool Program::wantsPracticeDatabase()
{
    return MessageBoxes::confirm(m_splash.get(), StartupTexts::question());
}

void Program::settingsUnreadable(const QString& problem)
{
    MessageBoxes::error(m_splash.get(), StartupTexts::unreadableSettings(problem));
}

void Program::databaseFailed(const Outcome& failure, int readSeconds)
{
    MessageBoxes::error(m_splash.get(), DatabaseTexts::databaseFailure(failure, readSeconds),
                        failure.details());
}

void Program::copyRefused(const Outcome& failure, const QString& refusal, int readSeconds)
{
    MessageBoxes::error(
        m_splash.get(),
        StartupTexts::copyRefused(DatabaseTexts::databaseFailure(failure, readSeconds), refusal),
        failure.details());
}

bool Program::copyTaken(const Outcome& failure, const QDateTime& readAt, int maxAgeDays,
                        int readSeconds)
{
    // An old copy is there for the asking, but not where Enter would take it.
    const bool recent = StartupTexts::ageInDays(readAt) <= maxAgeDays;
    // For example, a copy 3 days old against a limit of 7 days gives recent true; at 8 days it
    // gives false.
    return MessageBoxes::errorWithChoice(
        m_splash.get(),
        StartupTexts::copyOffered(DatabaseTexts::databaseFailure(failure, readSeconds), readAt,
                                  maxAgeDays),
        StartupTexts::useCopy(readAt), recent, failure.details(),
        StartupTexts::carryOnWithoutCopy());
}

void Program::stepFailed(const QString& what)
{
    HandlerGuard::report(m_splash.get(), what);
}

void Program::passwordsRead(const AppSettings& read)
{
    // Only the password is replaced; every other mail setting the sender already holds is kept.
    MailSettings mail = m_mailSender.settings();
    mail.password = read.mail.password;
    m_mailSender.setSettings(mail);
    m_mainWindow->preferences()->usePasswords(read.mail.password, read.database.password);
}

void Program::startupFinished(const StartupOutcome& outcome)
{
    // The data and gate are set before the window is shown, because showForSession titles the
    // window and fills the status bar from the database in use.
    m_practiceData = outcome.practiceData;
    m_featureGate.setOpen(outcome.featuresOn);
    m_featureGate.setLoadFailure(outcome.loadFailure);
    m_mainWindow->showForSession();
    m_splash->hide();
    saveCopy();
}

void Program::saveCopy()
{
    // When wanted() refuses this data, no task is started and the status bar says nothing.
    if (!m_copy.wanted(m_practiceData))
        return;
    // The screens read the same tables meanwhile: nothing waits for the copy.
    m_savingCopy = BackgroundTask::run(
        m_mainWindow.get(),
        [copy = m_copy, data = m_practiceData](const BackgroundTask::Control& control) {
            QElapsedTimer clock;
            clock.start();
            // The cancel flag is how m_savingCopy.drop() in the destructor can stop a write part
            // way.
            const Outcome written = copy.write(data, &control.cancelFlag());
            if (written) {
                qCInfo(logCopy, "local copy written to %s (%lld bytes) in %lld ms",
                       qUtf8Printable(copy.path()),
                       static_cast<long long>(QFileInfo(copy.path()).size()),
                       static_cast<long long>(clock.elapsed()));
            } else {
                qCWarning(logCopy, "local copy not written to %s: %s", qUtf8Printable(copy.path()),
                          qUtf8Printable(DatabaseTexts::told(written)));
            }
            return written;
        },
        [this](const Outcome& written) {
            // Only a failure reaches the status bar; a written copy is just logged.
            if (!written)
                m_mainWindow->showCopyNotSaved(StartupTexts::copyNotSaved(written),
                                               written.details());
        });
}
