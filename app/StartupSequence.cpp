#include "app/StartupSequence.h"

#include "core/Logging.h"
#include "messageboxes/Failure.h"
#include "settings/PasswordStore.h"
#include "text/DatabaseTexts.h"
#include "text/MessageTexts.h"
#include "text/SettingsTexts.h"
#include "text/StartupTexts.h"

#include <chrono>
#include <exception>

namespace {

std::chrono::milliseconds seconds(int count)
{
    return std::chrono::seconds(count);
}

} // namespace

QString progressWords(const StartupProgress& step)
{
    using Stage = StartupProgress::Stage;
    switch (step.stage) {
    case Stage::Question:
        return StartupTexts::asking();
    case Stage::Table:
        return StartupTexts::readingTable(step.table);
    case Stage::CheckingCopy:
        return StartupTexts::checkingCopy();
    case Stage::ReadingCopy:
        return StartupTexts::readingCopy();
    case Stage::Templates:
        return StartupTexts::templates();
    case Stage::Completed:
        break;
    }
    return StartupTexts::completed();
}

template <typename Step> void StartupSequence::guarded(Step&& step)
{
    try {
        std::forward<Step>(step)();
    } catch (const Failure& failure) {
        m_desk.stepFailed(failure.message());
    } catch (const std::exception& e) {
        m_desk.stepFailed(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        m_desk.stepFailed(MessageTexts::unexpectedError());
    }
}

StartupSequence::StartupSequence(const AppSettings& settings, const PasswordStore* keychain,
                                 StartupDesk& desk, const QString& copyFolder)
    : m_settings(settings), m_desk(desk), m_copy(copyFolder, settings.database)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this, [this] { guarded([this] { gaveUp(); }); });

    const bool passwordMissing =
        m_settings.database.password.isEmpty() || m_settings.mail.password.isEmpty();
    if (!keychain || !m_settings.database.problem || !passwordMissing)
        return;
    // Asked at once but never waited for before the splash is up: a keychain that hangs costs
    // the desk at most its short limit, and only when the practice database needs it.
    m_passwords = BackgroundTask::run(
        this,
        [settings = m_settings](const BackgroundTask::Control&) {
            AppSettings filled = settings;
            const KeychainProblem problem =
                PasswordStore(seconds(kKeychainSeconds)).fillPasswords(filled);
            return std::pair(filled, problem);
        },
        [this](const std::pair<AppSettings, KeychainProblem>& read) {
            guarded([&] { passwordsDone(read); });
        });
}

StartupSequence::~StartupSequence()
{
    m_passwords.drop();
    m_reading.drop();
    m_readingCopy.drop();
}

void StartupSequence::passwordsDone(const std::pair<AppSettings, KeychainProblem>& read)
{
    const auto& [filled, problem] = read;
    m_settings.database.password = filled.database.password;
    m_settings.mail.password = filled.mail.password;
    emit passwordsRead(m_settings);
    const bool passwordNeeded =
        (m_settings.database.hasServer() && m_settings.database.password.isEmpty()) ||
        (m_settings.mail.hasServer() && m_settings.mail.password.isEmpty());
    if (!problem.isNone() && passwordNeeded)
        emit keychainProblem(StartupTexts::keychainUnread(SettingsTexts::keychainProblem(problem)));
    if (m_readWhenPasswordsKnown) {
        m_readWhenPasswordsKnown = false;
        startReading();
    }
}

void StartupSequence::run()
{
    if (m_started)
        return;
    m_started = true;
    m_clock.start();
    emit progress({StartupProgress::Stage::Question});
    if (!m_settings.database.problem) {
        // A settings file that cannot be read says nothing about the practice database: asking
        // would only lead to the same failure. The desk learns where the file is and why, and
        // carries on without the features (never on the demo database in its place).
        m_outcome.loadFailure = m_settings.database.problem;
        m_desk.settingsUnreadable(DatabaseTexts::told(m_settings.database.problem));
        finish();
        return;
    }
    m_outcome.featuresOn = m_desk.wantsPracticeDatabase();
    qCInfo(logStartup, "the desk chose %s the practice database",
           m_outcome.featuresOn ? "to use" : "not to use");
    if (!m_outcome.featuresOn) {
        finish();
        return;
    }
    if (m_passwords.isRunning()) {
        // The keychain keeps its own short limit; should even that not hold (a session bus
        // that does not answer), the read goes ahead without it a little later.
        m_readWhenPasswordsKnown = true;
        QTimer::singleShot(std::chrono::seconds(kKeychainSeconds + kMarginSeconds), this, [this] {
            if (!m_readWhenPasswordsKnown)
                return;
            m_readWhenPasswordsKnown = false;
            m_passwords.drop();
            startReading();
        });
        return;
    }
    startReading();
}

void StartupSequence::startReading()
{
    const DatabaseSettings& settings = m_settings.database;
    // Connecting is bounded by the login time-out, each table by the query time-out; the
    // watchdog holds the driver to both.
    m_waitingFor.reset();
    m_watchdog.start(seconds(settings.loginTimeoutSeconds + kMarginSeconds));
    // Read in a worker thread, which opens, uses and closes its own connection, so that the
    // event loop keeps turning and each table's progress is painted while it is read. The
    // tables come back queued, ahead of the end of the read.
    m_reading = BackgroundTask::run(
        this,
        [settings, this](const BackgroundTask::Control& control) {
            // `this` is only used in the steps, which run on this object's thread while it is
            // still there.
            return PracticeData::load(settings, [this, &control](PracticeTable table) {
                control.post([this, table] { tableStarted(table); });
            });
        },
        [this](Result<PracticeData>& read) { guarded([&] { readDone(read); }); });
}

void StartupSequence::tableStarted(PracticeTable table)
{
    emit progress({StartupProgress::Stage::Table, table});
    m_waitingFor = table;
    m_watchdog.start(seconds(m_settings.database.queryTimeoutSeconds + kMarginSeconds));
}

// `read` is the worker's result, handed over whole: BackgroundTask gives the step that carries
// it the only reference, so what is moved from here is also destroyed on this thread, never in
// the worker after it.
void StartupSequence::readDone(Result<PracticeData>& read)
{
    m_watchdog.stop();
    if (!read) {
        failed(read.outcome());
        return;
    }
    m_outcome.practiceData = std::move(read).value();
    finish();
}

void StartupSequence::gaveUp()
{
    // The read is left to the driver, which may never return; its result is not wanted.
    m_reading.drop();
    const DatabaseSettings& settings = m_settings.database;
    const QString database = DatabaseTexts::databaseNamed(settings);
    const QString why =
        m_waitingFor
            ? StartupTexts::readGivenUp(PracticeData::source(*m_waitingFor).shownName(), database,
                                        settings.queryTimeoutSeconds, kMarginSeconds)
            : StartupTexts::connectingGivenUp(database,
                                              settings.loginTimeoutSeconds + kMarginSeconds);
    failed(Outcome::failure(why, FailureKind::Transient));
}

void StartupSequence::failed(const Outcome& failure)
{
    // The user learns why, and carries on without the practice database: the main window
    // still opens and e-mail still works.
    m_outcome.featuresOn = false;
    m_outcome.loadFailure = failure;
    qCWarning(logDatabase, "start-up without the practice database: %s%s%s",
              qUtf8Printable(DatabaseTexts::told(failure)),
              failure.details().isEmpty() ? "" : " Driver's own words: ",
              qUtf8Printable(failure.details()));
    if (!LocalCopy::canStandIn(failure.kind()) || !m_copy.exists()) {
        m_desk.databaseFailed(failure, m_settings.database.queryTimeoutSeconds);
        finish();
        return;
    }
    // The copy is checked whole before it is offered, in a worker like the read it stands in
    // for: a damaged one is never offered.
    // Checked, not yet read for the look-ups: the desk has not chosen it.
    emit progress({StartupProgress::Stage::CheckingCopy});
    m_readingCopy = BackgroundTask::run(
        this, [copy = m_copy](const BackgroundTask::Control&) { return copy.read(); },
        [this, failure](Result<PracticeData>& copy) { guarded([&] { copyRead(failure, copy); }); });
}

void StartupSequence::copyRead(const Outcome& failure, Result<PracticeData>& copy)
{
    if (!copy) {
        qCWarning(logCopy, "the local copy %s was not offered: %s", qUtf8Printable(m_copy.path()),
                  qUtf8Printable(DatabaseTexts::told(copy)));
        m_desk.copyRefused(failure, DatabaseTexts::told(copy),
                           m_settings.database.queryTimeoutSeconds);
        finish();
        return;
    }
    const QDateTime readAt = copy.value().readAt();
    if (m_desk.copyTaken(failure, readAt, m_settings.database.copyMaxAgeDays,
                         m_settings.database.queryTimeoutSeconds)) {
        emit progress({StartupProgress::Stage::ReadingCopy});
        m_outcome.featuresOn = true;
        m_outcome.practiceData = std::move(copy).value();
        qCInfo(logCopy, "the desk uses the local copy read at %s",
               qUtf8Printable(readAt.toString(Qt::ISODate)));
    } else {
        qCInfo(logCopy, "the desk declined the local copy read at %s",
               qUtf8Printable(readAt.toString(Qt::ISODate)));
    }
    finish();
}

void StartupSequence::finish()
{
    qCInfo(
        logStartup, "start-up finished in %lld ms: %s", static_cast<long long>(m_clock.elapsed()),
        m_outcome.featuresOn ? qUtf8Printable(DatabaseTexts::named(m_outcome.practiceData.which()))
                             : "without the practice database");
    emit progress({StartupProgress::Stage::Templates});
    emit progress({StartupProgress::Stage::Completed});
    emit finished(m_outcome);
}
