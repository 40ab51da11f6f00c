#include "settings/PasswordStore.h"

#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

QString noKeychainText(const QString& detail)
{
    return QStringLiteral("No system keychain answered (%1).").arg(detail);
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The keychain is a service on the session bus. Without one, the keychain library only fails
// with a text of the moment; asking the bus first tells "no keychain here" apart from a keychain
// that answered with an error. Empty when a keychain service is running or can be started.
QString missingKeychain(std::chrono::milliseconds timeLimit)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return noKeychainText(QStringLiteral("there is no session bus"));
    static const QStringList services = {
        QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("org.kde.kwalletd6"),
        QStringLiteral("org.kde.kwalletd5"),
        QStringLiteral("org.kde.kwalletd"),
    };
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const QDBusMessage reply =
            bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QLatin1String(method)),
                     QDBus::Block, int(timeLimit.count()));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return noKeychainText(QStringLiteral("the session bus did not answer"));
        const QStringList names = reply.arguments().constFirst().toStringList();
        for (const QString& service : services) {
            if (names.contains(service))
                return QString();
        }
    }
    return noKeychainText(QStringLiteral("no keychain service runs on the session bus"));
}
#else
QString missingKeychain(std::chrono::milliseconds)
{
    return QString(); // the system's own keychain is always there
}
#endif

// Starts the job and waits for it within the time limit. On a time-out the job is left to
// finish and delete itself: deleting it while the keychain may still call back is not safe.
PasswordStore::Reply run(QKeychain::Job* job, std::chrono::milliseconds timeLimit)
{
    PasswordStore::Reply reply;
    reply.status = PasswordStore::NoKeychain;
    reply.message = missingKeychain(timeLimit);
    if (!reply.message.isEmpty()) {
        delete job;
        return reply;
    }
    reply.message = noKeychainText(
        QStringLiteral("no answer within %1 seconds").arg(double(timeLimit.count()) / 1000.0));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        switch (done->error()) {
        case QKeychain::NoError:
            reply.status = PasswordStore::Done;
            if (const auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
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
            reply.message =
                QStringLiteral("The system keychain refused: %1").arg(done->errorString());
        }
        if (reply.status != PasswordStore::NoKeychain && reply.status != PasswordStore::Failed)
            reply.message.clear();
        loop.quit();
    });
    job->setAutoDelete(true);
    // The job may answer at once, before the loop runs: start it from inside the loop.
    QTimer::singleShot(0, job, &QKeychain::Job::start);
    timer.start(timeLimit);
    loop.exec();
    return reply;
}

} // namespace

PasswordStore::PasswordStore(std::chrono::milliseconds timeLimit) : m_timeLimit(timeLimit) {}

QString PasswordStore::service()
{
    return QStringLiteral("Frontwise");
}

PasswordStore::Reply PasswordStore::read(const QString& key) const
{
    auto* job = new QKeychain::ReadPasswordJob(service());
    job->setKey(key);
    return run(job, m_timeLimit);
}

PasswordStore::Reply PasswordStore::write(const QString& key, const QString& password) const
{
    auto* job = new QKeychain::WritePasswordJob(service());
    job->setKey(key);
    job->setTextData(password);
    return run(job, m_timeLimit);
}

PasswordStore::Reply PasswordStore::remove(const QString& key) const
{
    auto* job = new QKeychain::DeletePasswordJob(service());
    job->setKey(key);
    Reply reply = run(job, m_timeLimit);
    if (reply.status == NotFound)
        reply.status = Done;
    return reply;
}

PasswordStore::Reply PasswordStore::save(const QString& settingsPath, const QString& key,
                                         const QString& password, FileFallback fallback) const
{
    Reply reply = password.isEmpty() ? remove(key) : write(key, password);
    if (reply.status == NoKeychain && fallback == KeepInFile) {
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
        return Reply{Failed, {}, removed.message()};
    return reply;
}

QString PasswordStore::fillPasswords(AppSettings& settings) const
{
    const std::pair<const char*, QString*> passwords[] = {
        {"Database/Password", &settings.database.password},
        {"Mail/Password", &settings.mail.password},
    };
    for (const auto& [key, password] : passwords) {
        const Reply reply = read(QLatin1String(key));
        if (reply.status == Done)
            *password = reply.password;
        else if (reply.status == NoKeychain || reply.status == Failed)
            return reply.message; // a keychain that failed once is not asked again
    }
    return QString();
}
