#include "app/StartupSequence.h"

#include "text/DeskTexts.h"
#include "core/Logging.h"
#include "messages/HandlerGuard.h"
#include "messages/MessageBoxes.h"
#include "settings/PasswordStore.h"

#include <algorithm>
#include <chrono>

namespace {

// Which database, for a message: never the password.
QString databaseNamed(const DatabaseSettings& settings)
{
    if (settings.hasServer())
        return QStringLiteral("the practice database %1 on %2")
            .arg(settings.name, settings.server.trimmed());
    if (!settings.sqliteFile.trimmed().isEmpty())
        return QStringLiteral("the practice database file %1").arg(settings.sqliteFile.trimmed());
    return QStringLiteral("the demo practice database");
}

std::chrono::milliseconds seconds(int count)
{
    return std::chrono::seconds(count);
}

} // namespace

StartupSequence::StartupSequence(const AppSettings& settings, const PasswordStore* keychain,
                                 QWidget* boxParent, const QString& copyFolder)
    : m_settings(settings), m_boxParent(boxParent), m_copy(copyFolder, settings.database)
{
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, this,
            [this] { HandlerGuard::run(m_boxParent, [this] { gaveUp(); }); });

    const bool passwordMissing =
        m_settings.database.password.isEmpty() || m_settings.mail.password.isEmpty();
    if (!keychain || !m_settings.database.problem.isEmpty() || !passwordMissing)
        return;
    // Asked at once but never waited for before the splash is up: a keychain that hangs costs
    // the desk at most its short limit, and only when the practice database needs it.
    m_passwords = BackgroundTask::run(
        this,
        [settings = m_settings](const BackgroundTask::Control&) {
            AppSettings filled = settings;
            const QString problem = PasswordStore(seconds(kKeychainSeconds)).fillPasswords(filled);
            return std::pair(filled, problem);
        },
        [this](const std::pair<AppSettings, QString>& read) {
            HandlerGuard::run(m_boxParent, [&] { passwordsDone(read); });
        });
}

StartupSequence::~StartupSequence()
{
    m_passwords.drop();
    m_reading.drop();
    m_readingCopy.drop();
}

void StartupSequence::passwordsDone(const std::pair<AppSettings, QString>& read)
{
    const auto& [filled, problem] = read;
    m_settings.database.password = filled.database.password;
    m_settings.mail.password = filled.mail.password;
    emit passwordsRead(m_settings);
    const bool passwordNeeded =
        (m_settings.database.hasServer() && m_settings.database.password.isEmpty()) ||
        (m_settings.mail.hasServer() && m_settings.mail.password.isEmpty());
    if (!problem.isEmpty() && passwordNeeded)
        emit keychainProblem(DeskTexts::keychainUnread(problem));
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
    emit progress(QStringLiteral("Pellora Advanced Features"));
    if (!m_settings.database.problem.isEmpty()) {
        // A settings file that cannot be read says nothing about the practice database: asking
        // would only lead to the same failure. The desk learns where the file is and why, and
        // carries on without the features (never on the demo database in its place).
        m_outcome.loadFailure =
            Outcome::failure(m_settings.database.problem, FailureKind::SettingsFile);
        MessageBoxes::error(m_boxParent,
                            DeskTexts::unreadableSettings(m_settings.database.problem));
        finish();
        return;
    }
    m_outcome.featuresOn = MessageBoxes::confirm(
        m_boxParent,
        QStringLiteral("Would you like to utilise advanced features in your current session?"));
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
    m_giveUpText = DeskTexts::connectingGivenUp(databaseNamed(settings),
                                                settings.loginTimeoutSeconds + kMarginSeconds);
    m_watchdog.start(seconds(settings.loginTimeoutSeconds + kMarginSeconds));
    // Read in a worker thread, which opens, uses and closes its own connection, so that the
    // event loop keeps turning and each table's progress text is painted while it is read.
    // The texts come back queued, ahead of the end of the read.
    m_reading = BackgroundTask::run(
        this,
        [settings, this](const BackgroundTask::Control& control) {
            // `this` is only used in the steps, which run on this object's thread while it is
            // still there.
            return PracticeData::load(settings, [this, &control](const QString& text) {
                control.post([this, text] { tableStarted(text); });
            });
        },
        [this](Result<PracticeData>& read) {
            HandlerGuard::run(m_boxParent, [&] { readDone(read); });
        });
}

void StartupSequence::tableStarted(const QString& text)
{
    emit progress(text);
    const auto& sources = PracticeData::sources();
    const auto source = std::find_if(sources.begin(), sources.end(), [&](const auto& candidate) {
        return candidate.progressText == text;
    });
    if (source == sources.end())
        return;
    const int limit = m_settings.database.queryTimeoutSeconds;
    m_giveUpText =
        DeskTexts::readGivenUp(source->schema + QLatin1Char('.') + source->name,
                               databaseNamed(m_settings.database), limit, kMarginSeconds);
    m_watchdog.start(seconds(limit + kMarginSeconds));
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
    failed(Outcome::failure(m_giveUpText, FailureKind::Transient));
}

void StartupSequence::failed(const Outcome& failure)
{
    // The user learns why, and carries on without the practice database: the main window
    // still opens and e-mail still works.
    m_outcome.featuresOn = false;
    m_outcome.loadFailure = failure;
    qCWarning(logDatabase, "start-up without the practice database: %s%s%s",
              qUtf8Printable(failure.message()),
              failure.details().isEmpty() ? "" : " Driver's own words: ",
              qUtf8Printable(failure.details()));
    if (!LocalCopy::canStandIn(failure.kind()) || !m_copy.exists()) {
        MessageBoxes::error(m_boxParent, failureText(failure), failure.details());
        finish();
        return;
    }
    // The copy is checked whole before it is offered, in a worker like the read it stands in
    // for: a damaged one is never offered.
    // Checked, not yet read for the look-ups: the desk has not chosen it.
    emit progress(DeskTexts::checkingCopy());
    m_readingCopy = BackgroundTask::run(
        this, [copy = m_copy](const BackgroundTask::Control&) { return copy.read(); },
        [this, failure](Result<PracticeData>& copy) {
            HandlerGuard::run(m_boxParent, [&] { copyRead(failure, copy); });
        });
}

void StartupSequence::copyRead(const Outcome& failure, Result<PracticeData>& copy)
{
    if (!copy) {
        qCWarning(logCopy, "the local copy %s was not offered: %s", qUtf8Printable(m_copy.path()),
                  qUtf8Printable(copy.message()));
        MessageBoxes::error(m_boxParent,
                            DeskTexts::copyRefused(failureText(failure), copy.message()),
                            failure.details());
        finish();
        return;
    }
    const QDateTime readAt = copy.value().readAt();
    const int maxAge = m_settings.database.copyMaxAgeDays;
    // An old copy is there for the asking, but not where Enter would take it.
    const bool recent = DeskTexts::ageInDays(readAt) <= maxAge;
    if (MessageBoxes::errorWithChoice(m_boxParent,
                                      DeskTexts::copyOffered(failureText(failure), readAt, maxAge),
                                      DeskTexts::useCopy(readAt), recent, failure.details(),
                                      DeskTexts::carryOnWithoutCopy())) {
        emit progress(DeskTexts::readingCopy());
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

QString StartupSequence::failureText(const Outcome& failure) const
{
    return DeskTexts::databaseFailure(failure, m_settings.database.queryTimeoutSeconds);
}

void StartupSequence::finish()
{
    qCInfo(logStartup, "start-up finished in %lld ms: %s",
           static_cast<long long>(m_clock.elapsed()),
           m_outcome.featuresOn ? qUtf8Printable(m_outcome.practiceData.description())
                                : "without the practice database");
    emit progress(QStringLiteral("Templates"));
    emit progress(QStringLiteral("Completed"));
    emit finished(m_outcome);
}
