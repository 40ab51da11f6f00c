#pragma once

#include "FixtureDatabase.h"
#include "ProgramFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

// One practice file and the program after a start-up answered Yes.
struct Practice
{
    FixtureDatabase db;
    std::unique_ptr<ProgramFixture> program;
    // Where the program keeps the codes pinned and used last (empty: nowhere).
    QString codeFolder;

    bool open(const QStringList& rows,
              const QStringList& schema = FixtureDatabase::standardSchema())
    {
        if (!db.create(schema, rows))
            return false;
        program = std::make_unique<ProgramFixture>(db.settings(), MessageBoxes::Answer::Yes,
                                                   AppSettings::defaultFilePath(), nullptr,
                                                   QString(), codeFolder);
        if (!program->startUp() || !program->featuresOn()) {
            qWarning("the fixture practice file did not open");
            return false;
        }
        MessageBoxes::clearShown();
        return true;
    }

    // As open(), with the main window the active window, as it is for a person at the desk:
    // focus and real key presses go where they would.
    bool openActive(const QStringList& rows)
    {
        if (!open(rows))
            return false;
        mainWindow()->activateWindow();
        return QTest::qWaitForWindowActive(mainWindow());
    }
};

// A text as an SQL literal.
inline QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// The screen is up inside the main window.
inline bool isShown(const QWidget* screen)
{
    const QMdiSubWindow* window = mainWindow()->hostOf(screen);
    return window && window->isVisible() && screen->isVisible();
}

// How many child windows of the main window host the screen (one, once it was shown).
inline int hostsOf(const QWidget* screen)
{
    int count = 0;
    const auto windows = mainWindow()->mdiArea()->subWindowList();
    for (const QMdiSubWindow* window : windows)
        count += window->widget() == screen ? 1 : 0;
    return count;
}
