#pragma once

#include "app/FeatureGate.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/StartupSequence.h"
#include "app/StartupSplash.h"
#include "messageboxes/MessageBoxes.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// The program composed as main composes it, with message boxes answered in advance: the
// start-up question gets `startupAnswer`, every other box is acknowledged. Boxes shown are
// kept in MessageBoxes::shown() for the test to read. Preferences saves to `settingsPath`; the
// local copy of the look-up tables is kept in `copyFolder` (empty: none), the codes pinned
// and used last in `codeFolder` (empty: none); the log, when given, is `log`.
class ProgramFixture
{
public:
    explicit ProgramFixture(const AppSettings& settings,
                            MessageBoxes::Answer startupAnswer = MessageBoxes::Answer::Yes,
                            const QString& settingsPath = AppSettings::defaultFilePath(),
                            const PasswordStore* keychain = nullptr,
                            const QString& copyFolder = QString(),
                            const QString& codeFolder = QString(), LogFile* log = nullptr)
    {
        MessageBoxes::clearShown();
        MessageBoxes::setResponder([startupAnswer](const MessageBoxes::Shown& box) {
            return box.kind == MessageBoxes::Kind::Confirm ? startupAnswer
                                                           : MessageBoxes::Answer::Ok;
        });
        m_program = std::make_unique<Program>(settings, settingsPath, keychain, copyFolder,
                                              codeFolder, log);
    }

    ~ProgramFixture()
    {
        m_program.reset();
        MessageBoxes::clearResponder();
        MessageBoxes::clearShown();
    }

    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    // Runs the start-up sequence now instead of waiting for the timer's first tick, and waits
    // until it has completed; false when it did not within a minute.
    bool startUp()
    {
        QSignalSpy completed(&program().startup(), &StartupSequence::finished);
        program().startup().run();
        return !completed.isEmpty() || completed.wait(60000);
    }

    Program& program() const { return *m_program; }
    StartupSplash& splash() const { return m_program->splash(); }
    MainWindow& mainWindow() const { return m_program->mainWindow(); }
    bool featuresOn() const { return m_program->featureGate().isOpen(); }

    // Texts of the boxes of one kind shown so far.
    static QStringList shown(MessageBoxes::Kind kind)
    {
        QStringList texts;
        for (const MessageBoxes::Shown& box : MessageBoxes::shown()) {
            if (box.kind == kind)
                texts << box.text;
        }
        return texts;
    }

private:
    std::unique_ptr<Program> m_program;
};

// A folder for the settings file of a program under test, made before the program and removed
// after it.
struct SettingsHome
{
    const QTemporaryDir home;
};

// The program with the settings it starts with at a new desk (the demo database), saving them
// in a folder of its own, so nothing a test does reaches the next one's.
class ProgramAtNewDesk : private SettingsHome, public ProgramFixture
{
public:
    explicit ProgramAtNewDesk(MessageBoxes::Answer startupAnswer = MessageBoxes::Answer::Yes)
        : ProgramFixture(AppSettings(), startupAnswer,
                         home.filePath(QStringLiteral("Frontwise.ini")))
    {}
};

// The main window of the program under test, found as automation finds it: by its object name.
inline MainWindow* mainWindow()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->objectName() == QLatin1String("frmDashboard"))
            return qobject_cast<MainWindow*>(window);
    }
    return nullptr;
}
