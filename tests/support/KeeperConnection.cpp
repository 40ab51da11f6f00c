/*
 * Reaches a keeper process either over TCP, at the host and port held in a named environment
 * variable, or, where that variable is unset and the mode is Child, through a child keeper's
 * standard input and output. m_device points at whichever of the two is in use, so ask writes one
 * compact JSON line and waits for one answer line in the same way for both. start opens on demand
 * and closes again on failure, stop asks the keeper to stop and then closes, and close ends a
 * child by closing its input and waiting for it.
 */
#include "KeeperConnection.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <algorithm>

namespace {
// This bounds only the TCP connect; starting a child has its own limit.
constexpr int kConnectMilliseconds = 5000;
// A child keeper stops its peer's processes and removes its folder before it ends.
constexpr int kChildEndMilliseconds = 30000;
} // namespace

KeeperConnection::KeeperConnection(const char* variable, QString peer, Unset unset)
    : m_variable(variable), m_peer(std::move(peer)), m_unset(unset)
{}

bool KeeperConnection::address(QString& host, quint16& port) const
{
    const QString named = qEnvironmentVariable(m_variable);
    const qsizetype colon = named.lastIndexOf(QLatin1Char(':'));
    bool number = false;
    port = colon > 0 ? named.mid(colon + 1).toUShort(&number) : 0;
    host = named.left(colon);
    return number && port != 0;
}

QString KeeperConnection::missingReason() const
{
    // missingReason is const, so it probes with a fresh connection of the same settings; the
    // probe's destructor closes it, ending any child it started.
    KeeperConnection probe(m_variable, m_peer, m_unset);
    QString error;
    probe.open(error);
    return error;
}

bool KeeperConnection::open(QString& error)
{
    QString host;
    quint16 port = 0;
    if (!address(host, port)) {
        QString childError;
        // childError stays empty in Missing mode, and also where startKeeperChild clears it
        // without starting anything; both cases fall through to the message about the unset
        // variable.
        if (m_unset == Unset::Child && startKeeperChild(m_child, childError)) {
            m_device = &m_child;
            return true;
        }
        error = !childError.isEmpty()
                    ? childError
                    : QStringLiteral("a Windows test cannot run %1 (a Linux program); "
                                     "scripts/test-windows.sh starts tests/support/"
                                     "postgres_keeper.py on the host and names it in %2, which "
                                     "is not set here")
                          .arg(m_peer, QLatin1String(m_variable));
        return false;
    }
    m_socket.connectToHost(host, port);
    if (!m_socket.waitForConnected(kConnectMilliseconds)) {
        error = QStringLiteral("the keeper of %1 at %2 does not answer: %3")
                    .arg(m_peer, qEnvironmentVariable(m_variable), m_socket.errorString());
        return false;
    }
    m_device = &m_socket;
    return true;
}

// m_device is cleared first so isOpen reports false at once; abort drops the socket without
// waiting for pending data.
void KeeperConnection::close()
{
    m_device = nullptr;
    m_socket.abort();
    if (m_child.state() != QProcess::NotRunning) {
        // The end of its input is the child's sign to remove the peer and end; killed now, it
        // would leave the peer's folder behind.
        m_child.closeWriteChannel();
        // kill is the fallback only after the child has had the full wait to remove its peer.
        if (!m_child.waitForFinished(kChildEndMilliseconds)) {
            m_child.kill();
            m_child.waitForFinished(kChildEndMilliseconds);
        }
    }
}

// This follows the live state of the device in use, so a keeper that has ended or disconnected
// reads as closed even before close is called.
bool KeeperConnection::isOpen() const
{
    if (m_device == &m_socket)
        return m_socket.state() == QAbstractSocket::ConnectedState;
    return m_device == &m_child && m_child.state() == QProcess::Running;
}

Result<QJsonObject> KeeperConnection::ask(const QJsonObject& request, int seconds)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (!isOpen())
        return Result<QJsonObject>::failure(QStringLiteral("%1 is not running").arg(m_peer));
    m_device->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    // For 60 seconds the deadline is 60000 ms; each wait is capped at 1000 ms so that a keeper
    // ending mid-request is noticed within about a second.
    const QDeadlineTimer deadline(seconds * 1000);
    while (!m_device->canReadLine()) {
        if (deadline.hasExpired() || !isOpen())
            return Result<QJsonObject>::failure(
                QStringLiteral("the keeper of %1 did not answer \"%2\" within %3 s")
                    .arg(m_peer, op)
                    .arg(seconds));
        m_device->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    // A line that is not a JSON object parses to an empty object, which has no "ok" and so fails
    // with an empty message.
    const QJsonObject answer = QJsonDocument::fromJson(m_device->readLine()).object();
    if (!answer.value(QStringLiteral("ok")).toBool())
        return Result<QJsonObject>::failure(answer.value(QStringLiteral("error")).toString());
    return Result<QJsonObject>::success(answer);
}

Result<QJsonObject> KeeperConnection::start(const QJsonObject& request, int seconds)
{
    QString error;
    if (!isOpen() && !open(error))
        return Result<QJsonObject>::failure(error);
    Result<QJsonObject> started = ask(request, seconds);
    // Closing after a failed start lets the next start open afresh; over TCP, closing also makes
    // the keeper remove what it made.
    if (!started)
        close();
    return started;
}

void KeeperConnection::stop(int seconds)
{
    if (isOpen()) {
        const Result<QJsonObject> stopped =
            ask({{QStringLiteral("op"), QStringLiteral("stop")}}, seconds);
        if (!stopped)
            qWarning("%s did not stop: %s", qPrintable(m_peer), qPrintable(stopped.message()));
    }
    // The connection closes even when the stop request failed or timed out.
    close();
}

QString KeeperConnection::hostFolder(const QJsonObject& started)
{
    // A "dir" of "/tmp/k1" becomes "Z:/tmp/k1"; a missing "dir" gives just "Z:".
    return QStringLiteral("Z:") + started.value(QStringLiteral("dir")).toString();
}
