#include "KeeperConnection.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <algorithm>

namespace {
constexpr int kConnectMilliseconds = 5000;
}

KeeperConnection::KeeperConnection(const char* variable, QString peer)
    : m_variable(variable), m_peer(std::move(peer))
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
    QString host;
    quint16 port = 0;
    if (!address(host, port))
        return QStringLiteral("a Windows test cannot run %1 (a Linux program); "
                              "scripts/test-windows.sh starts tests/support/postgres_keeper.py "
                              "on the host and names it in %2, which is not set here")
            .arg(m_peer, QLatin1String(m_variable));
    QTcpSocket probe;
    probe.connectToHost(host, port);
    if (!probe.waitForConnected(kConnectMilliseconds))
        return QStringLiteral("the keeper of %1 at %2 does not answer: %3")
            .arg(m_peer, qEnvironmentVariable(m_variable), probe.errorString());
    return QString();
}

bool KeeperConnection::open(QString& error)
{
    QString host;
    quint16 port = 0;
    if (!address(host, port)) {
        error = missingReason();
        return false;
    }
    m_socket.connectToHost(host, port);
    if (!m_socket.waitForConnected(kConnectMilliseconds)) {
        error = QStringLiteral("the keeper of %1 does not answer: %2")
                    .arg(m_peer, m_socket.errorString());
        return false;
    }
    return true;
}

Result<QJsonObject> KeeperConnection::ask(const QJsonObject& request, int seconds)
{
    const QString op = request.value(QStringLiteral("op")).toString();
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return Result<QJsonObject>::failure(QStringLiteral("%1 is not running").arg(m_peer));
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QDeadlineTimer deadline(seconds * 1000);
    while (!m_socket.canReadLine()) {
        if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
            return Result<QJsonObject>::failure(
                QStringLiteral("the keeper of %1 did not answer \"%2\" within %3 s")
                    .arg(m_peer, op)
                    .arg(seconds));
        m_socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
    const QJsonObject answer = QJsonDocument::fromJson(m_socket.readLine()).object();
    if (!answer.value(QStringLiteral("ok")).toBool())
        return Result<QJsonObject>::failure(answer.value(QStringLiteral("error")).toString());
    return Result<QJsonObject>::success(answer);
}
