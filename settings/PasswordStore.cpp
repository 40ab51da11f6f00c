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

QString noKeychainText(const QString& detail)
{
    return QStringLiteral("No system keychain answered (%1).").arg(detail);
}

// Empty when a keychain service is running or can be started.
QString missingKeychain(std::chrono::milliseconds timeLimit)
{
    switch (SystemKeychain::presence(timeLimit)) {
    case SystemKeychain::Presence::Running:
        break;
    case SystemKeychain::Presence::NoSessionBus:
        return noKeychainText(QStringLiteral("there is no session bus"));
    case SystemKeychain::Presence::BusSilent:
        return noKeychainText(QStringLiteral("the session bus did not answer"));
    case SystemKeychain::Presence::NoService:
        return noKeychainText(QStringLiteral("no keychain service runs on the session bus"));
    }
    return QString();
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
        reply.message = noKeychainText(done->errorString());
        break;
    default:
        reply.status = PasswordStore::Failed;
        reply.message = QStringLiteral("The system keychain refused: %1").arg(done->errorString());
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
    reply.message = missingKeychain(timeLimit);
    if (!reply.message.isEmpty())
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
    reply.message = noKeychainText(
        QStringLiteral("no answer within %1 seconds").arg(double(timeLimit.count()) / 1000.0));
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
    static const char* const kWords[] = {"in the keychain", "not found", "no keychain", "failed",
                                         "kept in the settings file"};
    if (reply.status == Done || reply.status == KeptInFile) {
        qCInfo(logKeychain, "%s %s: %s", qUtf8Printable(key),
               password.isEmpty() ? "removed" : "saved", kWords[reply.status]);
    } else {
        qCWarning(logKeychain, "%s not saved: %s; %s", qUtf8Printable(key), kWords[reply.status],
                  qUtf8Printable(reply.message));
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
        return kept ? Reply{KeptInFile, {}, {}} : Reply{Failed, {}, kept.message()};
    }
    if (reply.status != Done)
        return reply;
    // Only once the keychain holds it: a failed write must not lose the file's copy.
    const Outcome removed = SettingsFile::change(settingsPath, {SettingsFile::removal(key)});
    if (!removed)
        return Reply{Failed,
                     {},
                     removed.message() +
                         QStringLiteral(" The new password is in the system keychain, but the "
                                        "settings file still holds the old one, which is used "
                                        "while it is there.")};
    return reply;
}

QString PasswordStore::fillPasswords(AppSettings& settings) const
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
        qCInfo(logKeychain, "%s from the keychain (%s): %s", qUtf8Printable(Setting::name(key)),
               qUtf8Printable(service()),
               reply.status == Done       ? "found"
               : reply.status == NotFound ? "none kept"
                                          : qUtf8Printable(reply.message));
        if (reply.status == NoKeychain || reply.status == Failed)
            return reply.message; // a keychain that failed once is not asked again
    }
    return QString();
}
