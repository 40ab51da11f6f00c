#include "settings/PasswordStore.h"

#include "core/Logging.h"
#include "platform/SystemKeychain.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>
#include <qt6keychain/keychain.h>

namespace {

using Why = KeychainProblem::Why;

// For the log, which nobody at the desk reads.
const char* logName(Why why)
{
    switch (why) {
    case Why::None:
        return "none";
    case Why::NoSessionBus:
        return "NoSessionBus";
    case Why::BusSilent:
        return "BusSilent";
    case Why::NoService:
        return "NoService";
    case Why::NoBackend:
        return "NoBackend";
    case Why::NoAnswer:
        return "NoAnswer";
    case Why::Refused:
        return "Refused";
    case Why::FileNotChanged:
        return "FileNotChanged";
    case Why::OldInFile:
        return "OldInFile";
    }
    return "?";
}

// None when a keychain service is running or can be started.
KeychainProblem missingKeychain(std::chrono::milliseconds timeLimit)
{
    switch (SystemKeychain::presence(timeLimit)) {
    case SystemKeychain::Presence::Running:
        break;
    case SystemKeychain::Presence::NoSessionBus:
        return {Why::NoSessionBus};
    case SystemKeychain::Presence::BusSilent:
        return {Why::BusSilent};
    case SystemKeychain::Presence::NoService:
        return {Why::NoService};
    }
    return {};
}

// The keychain library queues every job of the program in one object, made in the thread that
// first starts a job, and finishes each job there through queued calls: a job started in another
// thread would be finished after it was gone. So every job is made, run and finished in one
// thread kept for the keychain, whichever thread asks.
QObject* keychainThread()
{
    // Made on first use and left running to the end of the process: a running QThread may not
    // be destroyed, and the keychain may be asked until the very end.
    static QObject* const context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        auto* object = new QObject;
        object->moveToThread(thread);
        thread->start();
        return object;
    }();
    return context;
}

PasswordStore::Reply replyTo(const QKeychain::Job* done)
{
    PasswordStore::Reply reply;
    switch (done->error()) {
    case QKeychain::NoError:
        reply.status = PasswordStore::Done;
        if (const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(done))
            reply.password = read->textData();
        break;
    case QKeychain::EntryNotFound:
        reply.status = PasswordStore::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        reply.status = PasswordStore::NoKeychain;
        reply.problem = {Why::NoBackend, done->errorString()};
        break;
    default:
        reply.status = PasswordStore::Failed;
        reply.problem = {Why::Refused, done->errorString()};
    }
    return reply;
}

// Makes the job in the keychain's thread, starts it and waits for its answer within the time
// limit. On a time-out the job is left to finish and delete itself there.
PasswordStore::Reply run(const std::function<QKeychain::Job*()>& makeJob,
                         std::chrono::milliseconds timeLimit)
{
    PasswordStore::Reply reply;
    reply.status = PasswordStore::NoKeychain;
    reply.problem = missingKeychain(timeLimit);
    if (!reply.problem.isNone())
        return reply;

    struct Answer
    {
        QMutex mutex;
        QWaitCondition given;
        std::optional<PasswordStore::Reply> reply;
    };
    const auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(keychainThread(), [makeJob, answer] {
        QKeychain::Job* job = makeJob();
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [answer](QKeychain::Job* done) {
            const PasswordStore::Reply given = replyTo(done);
            const QMutexLocker lock(&answer->mutex);
            answer->reply = given;
            answer->given.wakeAll();
        });
        job->start();
    });

    const QDeadlineTimer deadline(timeLimit);
    QMutexLocker lock(&answer->mutex);
    while (!answer->reply) {
        if (!answer->given.wait(&answer->mutex, deadline))
            break;
    }
    if (answer->reply)
        return *answer->reply;
    reply.problem = {Why::NoAnswer, {}, double(timeLimit.count()) / 1000.0};
    return reply;
}

} // namespace

PasswordStore::PasswordStore(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit) {}

QString PasswordStore::service()
{
    // Filed under the running program's name: the desk's program is "Frontwise", and a test
    // program, named after itself, keeps its passwords apart. On Windows the credential store is
    // the user's one and only, so otherwise running the tests would overwrite or remove the
    // passwords the desk saved, and two tests running at once would remove each other's.
    const QString program = QCoreApplication::applicationName();
    return program.isEmpty() ? QStringLiteral("Frontwise") : program;
}

namespace {

QString keychainKey(const QString& key)
{
    return SystemKeychain::entryKey(PasswordStore::service(), key);
}

} // namespace

PasswordStore::Reply PasswordStore::read(const QString& key) const
{
    return run(
        [key] {
            auto* job = new QKeychain::ReadPasswordJob(service());
            job->setKey(keychainKey(key));
            return job;
        },
        m_timeLimit);
}

PasswordStore::Reply PasswordStore::write(const QString& key, const QString& password) const
{
    return run(
        [key, password] {
            auto* job = new QKeychain::WritePasswordJob(service());
            job->setKey(keychainKey(key));
            job->setTextData(password);
            return job;
        },
        m_timeLimit);
}

PasswordStore::Reply PasswordStore::remove(const QString& key) const
{
    Reply reply = run(
        [key] {
            auto* job = new QKeychain::DeletePasswordJob(service());
            job->setKey(keychainKey(key));
            return job;
        },
        m_timeLimit);
    if (reply.status == NotFound)
        reply.status = Done;
    return reply;
}

PasswordStore::Reply PasswordStore::save(const QString& settingsPath, const QString& key,
                                         const QString& password, FileFallback fallback) const
{
    Reply reply = saveOnce(settingsPath, key, password, fallback);
    if (reply.status == Done || reply.status == KeptInFile) {
        qCInfo(logKeychain, "%s %s: %s", qUtf8Printable(key),
               password.isEmpty() ? "removed" : "saved",
               reply.status == Done ? "in the keychain" : "kept in the settings file");
    } else {
        qCWarning(logKeychain, "%s not saved: %s (%s %s)", qUtf8Printable(key),
                  reply.status == NoKeychain ? "no keychain" : "failed", logName(reply.problem.why),
                  qUtf8Printable(reply.problem.detail));
    }
    return reply;
}

PasswordStore::Reply PasswordStore::saveOnce(const QString& settingsPath, const QString& key,
                                             const QString& password, FileFallback fallback) const
{
    Reply reply = password.isEmpty() ? remove(key) : write(key, password);
    // A locked keychain is as good as none for this password: the file may take it.
    const bool keychainUnusable = reply.status == NoKeychain || reply.status == Failed;
    if (keychainUnusable && fallback == KeepInFile) {
        // The file's password is used over the keychain's (see fillPasswords), so the one
        // kept here wins over an older one the keychain may still hold.
        const SettingsFile::Change change =
            password.isEmpty() ? SettingsFile::removal(key) : SettingsFile::set(key, password);
        const Outcome kept = SettingsFile::change(settingsPath, {change});
        return kept ? Reply{KeptInFile, {}, {}}
                    : Reply{Failed, {}, {Why::FileNotChanged, {}, 0, kept}};
    }
    if (reply.status != Done)
        return reply;
    // Only once the keychain holds it: a failed write must not lose the file's copy.
    const Outcome removed = SettingsFile::change(settingsPath, {SettingsFile::removal(key)});
    if (!removed)
        return Reply{Failed, {}, {Why::OldInFile, {}, 0, removed}};
    return reply;
}

KeychainProblem PasswordStore::fillPasswords(AppSettings& settings) const
{
    const std::pair<Setting::Key, QString*> passwords[] = {
        {Setting::DatabasePassword, &settings.database.password},
        {Setting::MailPassword, &settings.mail.password},
    };
    for (const auto& [key, password] : passwords) {
        // Saving to the keychain takes the password out of the file, and a password is only
        // put in the file when the keychain could not take it: one the file holds is newer
        // than any the keychain has.
        if (!password->isEmpty())
            continue;
        const Reply reply = read(Setting::name(key));
        if (reply.status == Done)
            *password = reply.password;
        if (reply.status == Done || reply.status == NotFound) {
            qCInfo(logKeychain, "%s from the keychain (%s): %s", qUtf8Printable(Setting::name(key)),
                   qUtf8Printable(service()), reply.status == Done ? "found" : "none kept");
        } else {
            qCInfo(logKeychain, "%s from the keychain (%s): not read (%s %s)",
                   qUtf8Printable(Setting::name(key)), qUtf8Printable(service()),
                   logName(reply.problem.why), qUtf8Printable(reply.problem.detail));
        }
        if (reply.status == NoKeychain || reply.status == Failed)
            return reply.problem; // a keychain that failed once is not asked again
    }
    return {};
}
