/*
 * Sets up a private session bus and a GNOME keyring on it for the keychain tests, and takes them
 * down again. start() makes owner-only home, data and runtime folders, runs dbus-daemon and reads
 * its address, then runs gnome-keyring-daemon with that address and a password on its input. It
 * then polls the bus until the Secret Service name appears. m_address, set by start(), is what
 * prepare(), lock() and waitForService() use to reach the bus, so lock(), pause() and resume()
 * only make sense after a successful start().
 */
#include "SecretService.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#ifdef Q_OS_LINUX
// The bus is linked on Linux alone, as in the program.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {

// Bounds every wait here: the bus address, the keyring start and password write, the service
// appearing, a Lock call, and each kill in the destructor.
constexpr int kStartMilliseconds = 10000;

} // namespace

SecretService::SecretService() = default;

SecretService::~SecretService()
{
    // The keychain library talks to the bus through GDBus, which ends its process with SIGTERM
    // when the session bus goes away. This bus goes away because the test is done with it, so
    // that is no reason to end the test (under the sanitizers the exit is slow enough to be hit).
    std::signal(SIGTERM, SIG_IGN);
    // The keyring is killed before the bus it is registered on, each waited for in turn.
    for (QProcess* process : {&m_keyring, &m_bus}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(kStartMilliseconds);
        }
    }
}

QString SecretService::missingReason()
{
#ifdef Q_OS_WIN
    // The keychain is the Windows credential store, which is always there: nothing to start.
    return QString();
#endif
    for (const char* program : {"dbus-daemon", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed (see scripts/install-deps.sh)")
                .arg(QLatin1String(program));
    }
    return QString();
}

QString SecretService::useNoBus(const QString& folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return QStringLiteral("the Windows credential store cannot be taken away from a program");
#endif
    // The address names a socket in the folder that nothing creates, so later bus connections made
    // by this process fail instead of reaching a real bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QStringLiteral("unix:path=%1/no-bus").arg(folder).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    qunsetenv("DISPLAY"); // no starting a bus through X11 either
    return QString();
}

void SecretService::prepare(QProcess& process) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    environment.remove(QStringLiteral("DISPLAY"));
    // dbus-daemon itself starts before m_address is known and so gets no address; the keyring,
    // prepared later, is pointed at the private bus.
    if (!m_address.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process.setProcessEnvironment(environment);
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    // If the test died between the fork and prctl, the parent is already gone and getppid()
    // differs, so the child exits instead of outliving the test.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(126);
    });
#endif
}

bool SecretService::start()
{
#ifdef Q_OS_WIN
    return true;
#endif
    m_error = missingReason();
    if (!m_error.isEmpty())
        return false;
    for (const char* folder : {"home", "data", "run"}) {
        // The folders are made readable, writable and enterable by the owner alone.
        if (!QDir(m_dir.path()).mkpath(QLatin1String(folder)) ||
            !QFile::setPermissions(m_dir.filePath(QLatin1String(folder)),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner)) {
            m_error = QStringLiteral("cannot make the folder %1").arg(QLatin1String(folder));
            return false;
        }
    }
    prepare(m_bus);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    // With --print-address=1 the daemon writes its address as a line on standard output; reading
    // stops at the first non-empty line or when a wait times out.
    while (m_address.isEmpty() && m_bus.waitForReadyRead(kStartMilliseconds))
        m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon gave no address: ") +
                  QString::fromLocal8Bit(m_bus.readAllStandardError());
        return false;
    }
    // Set in this process too, so the program's own keychain calls reach the private bus rather
    // than the user's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());

    prepare(m_keyring);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"),
                     QStringLiteral("--foreground")});
    if (!m_keyring.waitForStarted(kStartMilliseconds)) {
        m_error = QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
        return false;
    }
    // The password that creates and unlocks the login keyring (with an empty one there is
    // no keyring to store in).
    m_keyring.write("frontwise-test");
    m_keyring.waitForBytesWritten(kStartMilliseconds);
    // Closing input marks the end of the password for the daemon.
    m_keyring.closeWriteChannel();
    // waitForStarted() only means the process exists; the secrets service may not be registered on
    // the bus yet.
    return waitForService();
}

bool SecretService::pause()
{
#ifdef Q_OS_WIN
    m_error = QStringLiteral("the Windows credential store cannot be stopped by a program");
    return false;
#else
    // False when the keyring is not running or the signal could not be sent.
    return m_keyring.state() == QProcess::Running &&
           ::kill(static_cast<pid_t>(m_keyring.processId()), SIGSTOP) == 0;
#endif
}

void SecretService::resume()
{
#ifndef Q_OS_WIN
    if (m_keyring.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(m_keyring.processId()), SIGCONT);
#endif
}

bool SecretService::lock()
{
#ifdef Q_OS_WIN
    m_error = QStringLiteral("the Windows credential store has no lock a program can close");
    return false;
#else
    // A connection of its own to the private bus, opened and closed by name around this one call.
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("lock"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{
        QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    const QDBusMessage reply = bus.call(call, QDBus::Block, kStartMilliseconds);
    QDBusConnection::disconnectFromBus(QStringLiteral("lock"));
    // An error reply or a timeout both count as failure, with the bus's error message.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("the keyring could not be locked: ") + reply.errorMessage();
        return false;
    }
    return true;
#endif
}

bool SecretService::waitForService()
{
#ifdef Q_OS_WIN
    return true;
#else
    const QDeadlineTimer deadline(kStartMilliseconds);
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("probe"));
    // Polls every 50 ms until the service name is registered or the deadline passes.
    while (!deadline.hasExpired()) {
        if (bus.interface() &&
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")))
            break;
        QThread::msleep(50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    if (deadline.hasExpired()) {
        // The error says whether the keyring process is still running and adds whatever it wrote,
        // to tell a crash from a slow start.
        m_error = QStringLiteral("the keyring did not come up on the bus (%1): %2")
                      .arg(m_keyring.state() == QProcess::Running ? QStringLiteral("running")
                                                                  : QStringLiteral("ended"),
                           QString::fromLocal8Bit(m_keyring.readAllStandardError() +
                                                  m_keyring.readAllStandardOutput()));
        return false;
    }
    return true;
#endif
}
