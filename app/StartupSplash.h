#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "settings/Settings.h"

#include <QFutureWatcher>
#include <QWidget>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class StartupSplash;
}

// The start-up splash. Its object names (Init, lblProcess, Image1, tTimer) are the external
// contract used by tests and automation. On the timer's first tick it runs the start-up
// sequence once: asks whether the practice features are wanted, reads the practice database if
// so while showing each table's progress, and then reports completed(). It owns nothing that
// outlives the start-up: whoever composed it takes the practice data and shows the main window.
class StartupSplash : public QWidget
{
    Q_OBJECT

public:
    explicit StartupSplash(DatabaseSettings settings, QWidget* parent = nullptr);
    // Waits for a read still running: its worker reports back to this splash.
    ~StartupSplash() override;

    // The start-up sequence, which the timer's first tick runs; callable earlier, runs once.
    void runStartup();

    // After completed(): the practice features are on (the user said Yes and the read worked).
    bool featuresOn() const { return m_featuresOn; }
    // After completed(): why the practice database could not be opened; success when it was
    // not asked for or opened.
    const Outcome& loadFailure() const { return m_loadFailure; }
    // After completed(): the practice data read, handed over once; empty with the features off.
    PracticeData takePracticeData() { return std::move(m_practiceData); }

    QLabel* progressLabel() const;
    QTimer* startTimer() const { return m_timer; }

signals:
    // The progress label has been given a new text.
    void progressChanged(const QString& text);
    // "Completed" is shown; whoever composed the splash shows the main window now, after which
    // the splash hides itself.
    void completed();

private:
    void setProgress(const QString& text);
    void showSplashImage();
    void practiceDataRead();
    void finish();

    std::unique_ptr<Ui::StartupSplash> ui;
    QTimer* m_timer = nullptr;
    DatabaseSettings m_settings;
    bool m_started = false;
    bool m_featuresOn = false;
    Outcome m_loadFailure = Outcome::success();
    PracticeData m_practiceData;
    QFutureWatcher<Result<PracticeData>> m_reading;
};
