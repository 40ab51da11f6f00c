#pragma once

#include "core/Result.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTcpSocket>

// One connection to the keeper (tests/support/postgres_keeper.py), which makes the peers a test
// cannot run itself and keeps one per connection, removing it when the connection closes, which
// it also does when the test dies. The environment variable named holds the "127.0.0.1:port" of
// the keeper scripts/test-windows.sh starts on the host for the Windows tests under Wine. Where
// it is not set, a Linux test may start a keeper of its own as a child that dies with it, and
// talk to it over its standard input and output (KeeperConnection::Unset::Child).
class KeeperConnection
{
public:
    // What to do where the variable is not set.
    enum class Unset
    {
        Missing,
        Child
    };

    // How long a Python server the keeper starts (SMTP, TDS) may take to start or to answer: about
    // a second on the host, more on a busy machine.
    static constexpr int kServerSeconds = 30;

    // `peer` names what the keeper makes, for the messages ("the PostgreSQL server").
    KeeperConnection(const char* variable, QString peer, Unset unset = Unset::Missing);
    ~KeeperConnection() { close(); }
    KeeperConnection(const KeeperConnection&) = delete;
    KeeperConnection& operator=(const KeeperConnection&) = delete;

    // Why no keeper can be reached; empty when one answers.
    QString missingReason() const;
    bool open(QString& error);
    // Closing is what ends the peer: the keeper removes it at once. A child keeper is waited
    // for until it has.
    void close();
    bool isOpen() const;

    // One request, one answer line, within the time given; the answer's "ok" decides.
    Result<QJsonObject> ask(const QJsonObject& request, int seconds);

    // Opens the connection (unless it is open) and asks for the peer; closes it again when that
    // fails.
    Result<QJsonObject> start(const QJsonObject& request, int seconds);
    // Asks the peer to stop at once (so its port refuses when this returns), then closes.
    void stop(int seconds);
    // The folder on the host a started peer named in "dir", as a Windows test under Wine
    // reaches it (drive Z: is the host's root).
    static QString hostFolder(const QJsonObject& started);

private:
    bool address(QString& host, quint16& port) const;

    const char* m_variable;
    QString m_peer;
    Unset m_unset;
    QTcpSocket m_socket;
    QProcess m_child;
    QIODevice* m_device = nullptr;
};

// Starts tests/support/postgres_keeper.py --stdio as a child of this test that ends, removing its
// peer, when the test does (call it on the thread that lives as long as the test); false, saying
// why, where this system cannot (KeeperChildLinux.cpp, KeeperChildElsewhere.cpp).
bool startKeeperChild(QProcess& child, QString& error);
