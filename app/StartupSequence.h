#pragma once

#include "core/BackgroundTask.h"
#include "core/Result.h"
#include "database/LocalCopy.h"
#include "database/PracticeData.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class PasswordStore;

// A step of the start-up as the splash shows it: the question, each practice table as it is
// read (by its identity), the local copy checked and read, and the end.
struct StartupProgress
{
    enum class Stage
    {
        Question,
        Table,
        CheckingCopy,
        ReadingCopy,
        Templates,
        Completed,
    };
    Stage stage = Stage::Question;
    PracticeTable table = PracticeTable::IcdCodes; // for Stage::Table
};
// The words the splash shows for a step (from text/).
QString progressWords(const StartupProgress& step);

// What the start-up asks the person at the desk and tells them, answered by whoever shows the
// boxes: the sequence itself shows none. Each call returns once the desk has answered.
class StartupDesk
{
public:
    virtual ~StartupDesk() = default;
    // Whether the practice database is wanted in this session.
    virtual bool wantsPracticeDatabase() = 0;
    // The settings file could not be read (`problem` names it and says why).
    virtual void settingsUnreadable(const QString& problem) = 0;
    // The practice database could not be opened; no copy stands in for it. `readSeconds`: how
    // long a read may take, for the words about a time-out.
    virtual void databaseFailed(const Outcome& failure, int readSeconds) = 0;
    // ... a copy is kept but cannot be used (`refusal` says why) ...
    virtual void copyRefused(const Outcome& failure, const QString& refusal, int readSeconds) = 0;
    // ... or the copy read at `readAt` is offered: true when the desk takes it.
    virtual bool copyTaken(const Outcome& failure, const QDateTime& readAt, int maxAgeDays,
                           int readSeconds) = 0;
    // A step failed in a way nobody foresaw (`what` says how); the sequence goes on.
    virtual void stepFailed(const QString& what) = 0;
};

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
    // `keychain` may be null: the settings' passwords are then all there is. `desk` answers
    // the questions and is told the failures; it outlives the sequence. `copyFolder` holds the
    // local copies (empty: none is offered).
    StartupSequence(const AppSettings& settings, const PasswordStore* keychain, StartupDesk& desk,
                    const QString& copyFolder = QString());
    ~StartupSequence() override;

    // Runs the sequence; a second call does nothing.
    void run();

    // What the program waits for beyond each limit before it gives up on the driver.
    static constexpr int kMarginSeconds = 2;
    // How long the keychain may take at start-up before the program carries on without it.
    static constexpr int kKeychainSeconds = 2;

signals:
    void progress(const StartupProgress& step);
    // The keychain's passwords, where the settings file had none.
    void passwordsRead(const AppSettings& settings);
    // Why the keychain could not be asked, in words for the desk; at most once.
    void keychainProblem(const QString& text);
    void finished(const StartupOutcome& outcome);

private:
    void passwordsDone(const std::pair<AppSettings, KeychainProblem>& read);
    void startReading();
    void tableStarted(PracticeTable table);
    void readDone(Result<PracticeData>& read);
    void gaveUp();
    // The practice database could not be opened: the desk is told why, and offered the copy
    // where one may stand in.
    void failed(const Outcome& failure);
    void copyRead(const Outcome& failure, Result<PracticeData>& copy);
    void finish();
    // Runs a step so that an exception ends it and is told to the desk, never left to Qt's
    // event loop.
    template <typename Step> void guarded(Step&& step);

    AppSettings m_settings;
    StartupDesk& m_desk;
    bool m_started = false;
    bool m_readWhenPasswordsKnown = false;
    BackgroundTask m_passwords;
    BackgroundTask m_reading;
    LocalCopy m_copy;
    BackgroundTask m_readingCopy;
    QTimer m_watchdog;
    QElapsedTimer m_clock; // from run(): how long the start took
    // What the watchdog waits on: connecting, or the read of this table.
    std::optional<PracticeTable> m_waitingFor;
    StartupOutcome m_outcome;
};
