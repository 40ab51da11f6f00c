#pragma once

#include "core/Result.h"

#include <QJsonObject>
#include <QString>
#include <QTcpSocket>

// One connection to the keeper on the host (tests/support/postgres_keeper.py) that a Windows
// test under Wine asks for the peers it cannot run itself, Linux programs all. The keeper keeps
// one peer per connection and removes it when the connection closes, which it also does when
// the test dies. The environment variable named holds the keeper's "127.0.0.1:port".
class KeeperConnection
{
public:
    // `peer` names what the keeper makes, for the messages ("the PostgreSQL server").
    KeeperConnection(const char* variable, QString peer);
    ~KeeperConnection() { close(); }

    // Why no keeper can be reached; empty when one answers.
    QString missingReason() const;
    bool open(QString& error);
    // Closing is what ends the peer; the keeper removes it at once.
    void close() { m_socket.abort(); }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    // One request, one answer line, within the time given; the answer's "ok" decides.
    Result<QJsonObject> ask(const QJsonObject& request, int seconds);

private:
    bool address(QString& host, quint16& port) const;

    const char* m_variable;
    QString m_peer;
    QTcpSocket m_socket;
};
