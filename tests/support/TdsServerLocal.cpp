/*
 * Runs the TDS peer, tds_server.py, as a child process of the test under the configured Python,
 * with Peer owning both the process and the temporary folder for its log. start() passes the
 * fixture, database, user and instance as arguments and the password through the environment. It
 * sends the peer's standard error into server.log and waits for a first stdout line of the form
 * "READY <port>". stop() asks the peer to end by closing its input, and kills it if it lingers;
 * the destructor calls stop(), so a running peer never outlives its TdsServer.
 */
#include "SupportFiles.h"
#include "TdsServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The peer as a child of the test: tds_server.py on the Python the tests were configured with.

namespace {
const QString kPython = QStringLiteral(FRONTWISE_PYTHON);
}

struct TdsServer::Peer
{
    QTemporaryDir dir;
    QProcess process;
};

// m_logFile is built from m_peer's folder, so m_peer must be declared before m_logFile; otherwise
// the path would be read from a Peer not yet built.
TdsServer::TdsServer(QString fixturePath, Options options)
    : m_fixture(std::move(fixturePath)), m_options(std::move(options)),
      m_peer(std::make_unique<Peer>()),
      m_logFile(m_peer->dir.filePath(QStringLiteral("server.log")))
{}

TdsServer::~TdsServer()
{
    stop();
}

QString TdsServer::peerMissingReason()
{
    // Empty when a Python was configured, so tests run; otherwise the build's own
    // FRONTWISE_NO_PYTHON text says why they are skipped.
    return kPython.isEmpty() ? QStringLiteral(FRONTWISE_NO_PYTHON) : QString();
}

bool TdsServer::start()
{
    if (!m_peer->dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_peer->dir.errorString();
        return false;
    }
    QStringList arguments{supportFile(QStringLiteral("tds_server.py")),
                          QStringLiteral("--fixture"),
                          m_fixture,
                          QStringLiteral("--database"),
                          databaseName(),
                          QStringLiteral("--user"),
                          userName(),
                          QStringLiteral("--instance"),
                          instanceName()};
    if (!m_options.stallTable.isEmpty())
        arguments << QStringLiteral("--stall") << m_options.stallTable;
    if (m_options.ignoreCancel)
        arguments << QStringLiteral("--ignore-attention");
    if (!m_options.closeTable.isEmpty())
        arguments << QStringLiteral("--close") << m_options.closeTable;
    if (m_options.demandEncryption)
        arguments << QStringLiteral("--encryption") << QStringLiteral("required");
    if (m_options.browserPort != 0)
        arguments << QStringLiteral("--browser-port") << QString::number(m_options.browserPort);

    QProcess& process = m_peer->process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The password is the one setting the peer gets through its environment rather than its
    // command line; PYTHONDONTWRITEBYTECODE stops Python writing .pyc files beside the support
    // script.
    environment.insert(QStringLiteral("FRONTWISE_TEST_TDS_PASSWORD"), password());
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    // Into a file rather than a pipe: a pipe nobody reads would stall the peer.
    process.setStandardErrorFile(m_logFile);
    process.start(kPython, arguments);
    if (!process.waitForStarted(10000)) {
        m_error = kPython + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    QByteArray output;
    // The ready line must come within 20 seconds. Waiting 200 ms at a time lets the loop recheck
    // the deadline and notice a peer that has exited.
    const QDeadlineTimer deadline(20000);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || process.state() != QProcess::Running) {
            m_error = QStringLiteral("the TDS peer did not report READY: ") +
                      QString::fromLocal8Bit(output) + log();
            // stop() ends a peer that is still running, so a failed start leaves no process
            // behind.
            stop();
            return false;
        }
        process.waitForReadyRead(200);
        output += process.readAllStandardOutput();
    }
    // Only the first line counts: "READY 50123\n" gives the words "READY" and "50123" and port
    // 50123. "READY 0", "READY x" and a number above 65535 all fail the check below.
    const QList<QByteArray> words = output.left(output.indexOf('\n')).trimmed().split(' ');
    bool ok = false;
    if (words.size() == 2 && words.at(0) == "READY")
        m_port = words.at(1).toUShort(&ok);
    if (!ok || m_port == 0) {
        m_error =
            QStringLiteral("the TDS peer did not start: ") + QString::fromLocal8Bit(output) + log();
        stop();
        return false;
    }
    return true;
}

void TdsServer::stop()
{
    QProcess& process = m_peer->process;
    // Does nothing on a peer that never started or has already ended, so the destructor's call
    // after a failed start() costs nothing.
    if (process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the peer's signal to end; kill it if it lingers.
    process.closeWriteChannel();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
