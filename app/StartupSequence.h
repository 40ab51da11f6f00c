#pragma once

#include "core/BackgroundTask.h"
#include "core/Result.h"
#include "database/LocalCopy.h"
#include "database/PracticeData.h"
#include "settings/Settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class PasswordStore;
class QWidget;

// How start-up ended: whether the practice features are on, the practice data read for them,
// and why the practice database could not be opened (success when it was not asked for). When
// the desk took the local copy instead, the features are on, the data is the copy's (it says
// so: isCopy()) and the failure is kept.
struct StartupOutcome
{
    bool featuresOn = false;
    PracticeData practiceData;
    Outcome loadFailure = Outcome::success();
};

// The start-up sequence, run once: the passwords the keychain holds (asked in the background
// the moment the program starts, within a short limit of its own), the question whether the
// practice features are wanted, and the read of the practice database in a worker thread with
// each table's progress. The program keeps its own time over the read: a server that stops
// answering is given up on at the driver's time limit plus a short margin, whatever the driver
// does, and the stuck read is left behind. When the server could not be reached and a local copy
// of the look-up tables is kept for it, the failure box offers the copy. It ends with one
// finished() outcome.
class StartupSequence : public QObject
{
    Q_OBJECT

public:
    // `keychain` may be null: the settings' passwords are then all there is. Message boxes are
    // shown over `boxParent`. `copyFolder` holds the local copies (empty: none is offered).
    StartupSequence(const AppSettings& settings, const PasswordStore* keychain, QWidget* boxParent,
                    const QString& copyFolder = QString());
    ~StartupSequence() override;

    // Runs the sequence; a second call does nothing.
    void run();

    // What the program waits for beyond each limit before it gives up on the driver.
    static constexpr int kMarginSeconds = 2;
    // How long the keychain may take at start-up before the program carries on without it.
    static constexpr int kKeychainSeconds = 2;

signals:
    void progress(const QString& text);
    // The keychain's passwords, where the settings file had none.
    void passwordsRead(const AppSettings& settings);
    // Why the keychain could not be asked, in words for the desk; at most once.
    void keychainProblem(const QString& text);
    void finished(const StartupOutcome& outcome);

private:
    void passwordsDone(const std::pair<AppSettings, QString>& read);
    void startReading();
    void tableStarted(const QString& text);
    void readDone(Result<PracticeData>& read);
    void gaveUp();
    // The practice database could not be opened: the desk is told why, and offered the copy
    // where one may stand in.
    void failed(const Outcome& failure);
    void copyRead(const Outcome& failure, Result<PracticeData>& copy);
    // What the desk is told about a failed read (its driver's words go under Details).
    QString failureText(const Outcome& failure) const;
    void finish();

    AppSettings m_settings;
    QWidget* m_boxParent;
    bool m_started = false;
    bool m_readWhenPasswordsKnown = false;
    BackgroundTask m_passwords;
    BackgroundTask m_reading;
    LocalCopy m_copy;
    BackgroundTask m_readingCopy;
    QTimer m_watchdog;
    QElapsedTimer m_clock; // from run(): how long the start took
    QString m_giveUpText;  // what the desk is told if the watchdog fires now
    StartupOutcome m_outcome;
};
